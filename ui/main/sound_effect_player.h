#pragma once
#include "windows/deal_sound.h"

#include <QSoundEffect>

// The sound player over Qt Multimedia.  A sound counts as playing from the
// moment it is given until it ends or fails to load.
class TSoundEffectPlayer : public TSoundPlayer {
public:
    TSoundEffectPlayer();
    bool Playing() const override { return FBusy; }
    std::string FileName() const override { return FFile; }
    void Play(const std::string& fileName) override;

private:
    QSoundEffect FEffect;
    std::string FFile;
    bool FBusy = false;
};
