/*
 * Edits the switch and the file name of each sound event in the caller's TMainSettings. ShowModal
 * copies the settings into the row widgets, runs the dialog until it is cancelled or the files of
 * the ticked rows open, and only then writes the rows back. The browse and play buttons work on
 * the text of their row, not on the stored settings. Trial serves the play buttons alone; the
 * check after OK does not ask it.
 */
#include "windows/forms/sound_box.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "settings/vars.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <fstream>

namespace {

struct TRowFields {
    bool TMainSettings::*On;
    std::string TMainSettings::*File;
};
// Pointers to members let the numbered fields be walked by index: row 0 is Snd1 with SndFile1, row
// 7 is Snd8 with SndFile8. The order must agree with the captions, which ShowModal takes from
// Str(568) to Str(575).
constexpr TRowFields RowFields[TSndBox::Rows] = {
    {&TMainSettings::Snd1, &TMainSettings::SndFile1}, {&TMainSettings::Snd2, &TMainSettings::SndFile2},
    {&TMainSettings::Snd3, &TMainSettings::SndFile3}, {&TMainSettings::Snd4, &TMainSettings::SndFile4},
    {&TMainSettings::Snd5, &TMainSettings::SndFile5}, {&TMainSettings::Snd6, &TMainSettings::SndFile6},
    {&TMainSettings::Snd7, &TMainSettings::SndFile7}, {&TMainSettings::Snd8, &TMainSettings::SndFile8},
};

// Tests only that the file opens, not that it holds a playable sound. An empty name does not open,
// so a ticked row without a file is refused.
bool Readable(const std::string& fileName)
{
    std::ifstream in(codepage::FromCp1251(fileName).toStdString(), std::ios::binary);
    return in.good();
}

// The message of a file the sound player cannot play.
std::string UnplayableText(const std::string& fileName)
{
    return (TextSettings().LanguageRus == 1 ? W1251("Этот звук нельзя воспроизвести: ")
                                            : std::string("This sound cannot be played: "))
        + fileName;
}

} // namespace

TSndBox::TSndBox(TMainSettings& settings, TSoundTrial& trial, QWidget* parent)
    : QDialog(parent), Settings(settings), Trial(trial)
{
    setObjectName("SndBox");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    for (int r = 0; r < Rows; ++r) {
        CheckBox[r] = new QCheckBox(this);
        Edit[r] = new QLineEdit(this);
        Edit[r]->setMinimumWidth(260);
        Browse[r] = new QToolButton(this);
        Browse[r]->setText("...");
        Play[r] = new QToolButton(this);
        Play[r]->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
        grid->addWidget(CheckBox[r], r, 0);
        grid->addWidget(Edit[r], r, 1);
        grid->addWidget(Browse[r], r, 2);
        grid->addWidget(Play[r], r, 3);
        // r is captured by value, so each button keeps the row it was made for.
        connect(Browse[r], &QToolButton::clicked, this, [this, r] { BrowseClick(r); });
        connect(Play[r], &QToolButton::clicked, this, [this, r] { PlayClick(r); });
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("Ok", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int TSndBox::ShowModal()
{
    setWindowTitle(codepage::FromCp1251(Str(567)));
    for (int r = 0; r < Rows; ++r) {
        CheckBox[r]->setText(codepage::FromCp1251(Str(568 + r)));
        Edit[r]->setText(codepage::FromCp1251(Settings.*RowFields[r].File));
        CheckBox[r]->setChecked(Settings.*RowFields[r].On);
    }
    // The widgets are filled before the loop, so after a refusal the dialog comes back with the
    // user's entries intact.
    for (;;) {
        const int result = exec();
        if (result != QDialog::Accepted)
            return 2;
        int refused = -1;
        std::string text;
        // Stops at the first refused row, so one message names one file and the focus goes to that
        // row.
        for (int r = 0; r < Rows && refused < 0; ++r) {
            if (!CheckBox[r]->isChecked())
                continue;
            const std::string file = codepage::ToCp1251(Edit[r]->text());
            if (Readable(file))
                continue;
            text = Str(828) + file;
            refused = r;
        }
        if (refused < 0)
            break;
        MsgBox(text, "", MB_OK);
        Edit[refused]->setFocus();
    }
    // Rows that are not ticked are stored too, with their file names unchecked.
    for (int r = 0; r < Rows; ++r) {
        Settings.*RowFields[r].File = codepage::ToCp1251(Edit[r]->text());
        Settings.*RowFields[r].On = CheckBox[r]->isChecked();
    }
    return 1;
}

void TSndBox::BrowseClick(int row)
{
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString(), Edit[row]->text(), "Sound files (*.mid *.wav *.mp3);;All files (*.*)");
    // The name is empty when the file dialog was cancelled; the row then keeps its text.
    if (!chosen.isEmpty())
        Edit[row]->setText(chosen);
}

void TSndBox::PlayClick(int row)
{
    const std::string file = codepage::ToCp1251(Edit[row]->text());
    // Asked first, so that an unplayable file brings a message and never reaches PlayNow.
    if (!Trial.Playable(file)) {
        MsgBox(UnplayableText(file), "", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    Trial.PlayNow(file);
}
