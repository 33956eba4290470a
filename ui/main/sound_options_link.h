#pragma once
#include "ui/main/main_form.h"
#include "windows/forms/sound_box.h"

// The sound settings box as the main window's options box; its play buttons
// play through the main window at once.
class TMainSoundBox : public TSoundOptionsBox, public TSoundTrial {
public:
    explicit TMainSoundBox(TMainForm& form) : Form(form), Box(form.Settings, *this, &form) {}
    int ShowModal() override { return Box.ShowModal(); }
    void PlayNow(const std::string& fileName) override { Form.PlayDealSound(fileName, true); }

    TMainForm& Form;
    TSndBox Box;
};
