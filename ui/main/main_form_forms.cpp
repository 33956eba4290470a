// The main window's small forms: the screen lock and the about box.
#include "ui/main/main_form.h"

#include "windows/forms/about_box.h"
#include "windows/forms/screen_lock.h"

void TMainForm::N2Click() { FSSaver()->Lock(); }

void TMainForm::MIHelpAboutClick()
{
    static TAboutBox* box = new TAboutBox(this); // made once, reused
    box->exec();
}
