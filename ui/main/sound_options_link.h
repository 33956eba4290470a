#pragma once
#include "ui/main/main_form.h"
#include "ui/main/media_sound_player.h"
#include "windows/forms/sound_box.h"

// The sound settings box as the main window's options box; its play buttons
// play through the main window at once, and what the media player cannot
// decode is refused.
class TMainSoundBox : public TSoundOptionsBox, public TSoundTrial {
public:
    explicit TMainSoundBox(TMainForm& form) : Form(form), Box(form.Settings, *this, &form) {}
    int ShowModal() override { return Box.ShowModal(); }
    void PlayNow(const std::string& fileName) override { Form.PlayDealSound(fileName, true); }
    bool Playable(const std::string& fileName) override { return MediaFilePlayable(fileName); }

    TMainForm& Form;
    TSndBox Box;
};
