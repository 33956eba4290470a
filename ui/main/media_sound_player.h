#pragma once
#include "windows/deal_sound.h"

#include <QAudioOutput>
#include <QMediaPlayer>

// The sound player over Qt Multimedia's media player, which plays what its
// backend decodes (WAV and MP3 with the GStreamer plugins the README
// installs).  A sound counts as playing from the moment it is given until
// it ends or fails.
class TMediaSoundPlayer : public TSoundPlayer {
public:
    TMediaSoundPlayer();
    bool Playing() const override { return FBusy; }
    std::string FileName() const override { return FFile; }
    void Play(const std::string& fileName) override;

private:
    QAudioOutput FOutput;
    QMediaPlayer FPlayer;
    std::string FFile;
    bool FBusy = false;
};

// Whether the media backend decodes the file (Windows-1251 path): its first
// sound buffer comes without an error.  Waits for the answer in a local
// event loop, a few seconds at most.
bool MediaFilePlayable(const std::string& fileName);
