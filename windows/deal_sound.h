#pragma once
#include <string>

struct TMainSettings;

// What plays the event sounds: one sound at a time.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    // A sound is playing (or loading to play).
    virtual bool Playing() const = 0;
    // The file given last.
    virtual std::string FileName() const = 0;
    // Stops what plays and plays the file (Windows-1251 path).
    virtual void Play(const std::string& fileName) = 0;
};

// The event sounds with their collision rules.  An unforced sound is
// dropped during the first full update after logon; one that comes while a
// sound plays is replaced by the several-events sound (SndFile6) when that
// is on and not already playing, else dropped.  A forced sound (the sound
// settings' test) always plays.
class TDealSound {
public:
    TDealSound(const TMainSettings& settings, TSoundPlayer& player)
        : Settings(settings), Player(player) {}
    void Play(const std::string& fileName, bool forced);

private:
    const TMainSettings& Settings;
    TSoundPlayer& Player;
};
