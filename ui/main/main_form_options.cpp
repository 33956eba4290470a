// The main window's options menu, the event sounds, the settings export and
// import, and what other windows keep in the settings through it.
#include "ui/main/main_form.h"

#include "core/log/msgbox.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "windows/deal_sound.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "session/sock.h"
#include "windows/mdi_child.h"
#include "settings/vars.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QMenuBar>

namespace {

// Program texts are kept in CP1251 and Qt takes Unicode. Literals in this source are UTF-8 already
// and go through design() instead.
QString text(int number) { return codepage::FromCp1251(Str(number)); }
QString design(const char* utf8) { return QString::fromUtf8(utf8); }

// A file dialog for the settings files: "*.velt", the user's name proposed.
std::filesystem::path askSettingsFile(QWidget* parent, const char* name, bool save,
                                      const std::string& user)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(name);
    // Qt's own dialog is used in place of the system's, so the settings below act the same on each
    // platform.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening insists on a file that does.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Added when the user types no extension: "desk" becomes "desk.velt".
    dialog.setDefaultSuffix("velt");
    dialog.setNameFilter("Registry files (*.velt)");
    dialog.selectFile(codepage::FromCp1251(user));
    // A cancelled dialog gives an empty path, which both callers take as "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return std::filesystem::path(dialog.selectedFiles().first().toStdString());
}

} // namespace

// Items are made without texts. setOptionTexts fills them in, so a change of language renames the
// items without building the menu again.
void TMainForm::buildOptionMenu()
{
    MIOptions = menuBar()->addMenu(QString());
    // The handlers decide the check marks themselves; a click's own toggle
    // is undone first.
    auto add = [this](void (TMainForm::*handler)()) {
        QAction* action = MIOptions->addAction(QString());
        action->setCheckable(true);
        // For a checked item the click unchecks it, this step checks it again, and flip() in the
        // handler then unchecks it and stores false. Without the undo, flip() would turn the mark
        // back and store the old value.
        connect(action, &QAction::triggered, this, [this, action, handler] {
            action->setChecked(!action->isChecked());
            (this->*handler)();
        });
        return action;
    };
    MIOLangSelect = MIOptions->addMenu(QString());
    MIOLangRus = add(&TMainForm::MIOLangRusClick);
    MIOLangRus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    MIOLangEng = add(&TMainForm::MIOLangEngClick);
    MIOLangEng->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F11));
    // The group is exclusive, so checking one language unchecks the other; the language handlers
    // rely on this and check only their own item.
    MIOLang = new QActionGroup(this);
    for (QAction* language : {MIOLangRus, MIOLangEng}) {
        // add() puts every item straight into the options menu. Removing it does not delete the
        // action, so it can move to the submenu with its handler and shortcut.
        MIOptions->removeAction(language);
        MIOLangSelect->addAction(language);
        MIOLang->addAction(language);
    }
    MIOShowMsgs = add(&TMainForm::MIOShowMsgsClick);
    MIOptions->addSeparator();
    MIShowBest = add(&TMainForm::MIShowBestClick);
    ConfirmOrd = add(&TMainForm::ConfirmOrdClick);
    TransitMsg = add(&TMainForm::TransitMsgClick);
    Depozit = add(&TMainForm::DepozitClick);
    MIColorGrid = add(&TMainForm::MIColorGridClick);
    // A plain command without a check mark, hence not made by add().
    MIDealSound = MIOptions->addAction(QString(), this, [this] { MIDealSoundClick(); });
    MI_MO = add(&TMainForm::MI_MOClick);
    MI_ORD = add(&TMainForm::MI_ORDClick);
    // The socket trace moves to the connection menu with the menus.
    MISocketLog = add(&TMainForm::MISocketLogClick);
    MISocketLog->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F7));
    MIOptions->addSeparator();
    MIOUserSetup = MIOptions->addMenu(QString());
    MIOExport = MIOUserSetup->addAction(QString(), this, [this] { MIOExportClick(); });
    MIOImport = MIOUserSetup->addAction(QString(), this, [this] { MIOImportClick(); });
    MIOSaveOnExit = add(&TMainForm::MIOSaveOnExitClick);
    UpdateOptionItems();
}

// May be called again whenever the language changes. The colour gradation and socket log items
// have fixed texts and read the same in both languages.
void TMainForm::setOptionTexts()
{
    MIOptions->setTitle(text(74));
    MIOLangSelect->setTitle(text(122));
    MIOLangRus->setText(text(123));
    MIOLangEng->setText(text(124));
    MIOShowMsgs->setText(text(125));
    MIOSaveOnExit->setText(text(130));
    MIShowBest->setText(text(167));
    ConfirmOrd->setText(text(23));
    TransitMsg->setText(text(24));
    Depozit->setText(text(25));
    MIColorGrid->setText(design("Отключить градацию цвета"));
    MI_MO->setText(text(169));
    MI_ORD->setText(text(170));
    MISocketLog->setText("Socket Log");
    MIDealSound->setText(text(168));
    MIOUserSetup->setTitle(text(127));
    MIOExport->setText(text(128));
    MIOImport->setText(text(129));
}

// Copies the variables into the marks, the opposite direction to flip(). setChecked does not emit
// triggered, so no handler runs from here.
void TMainForm::UpdateOptionItems()
{
    MIOLangRus->setChecked(TextSettings().LanguageRus == 1);
    // Any LanguageRus value other than 1 counts as English, the same test as elsewhere in the
    // program's texts.
    MIOLangEng->setChecked(TextSettings().LanguageRus != 1);
    MIOShowMsgs->setChecked(Options().ShowMsgs);
    MIOSaveOnExit->setChecked(Settings.SaveOptions);
    MIShowBest->setChecked(Options().ShowBest);
    ConfirmOrd->setChecked(Options().ConfOrd);
    TransitMsg->setChecked(Options().TranMsg);
    Depozit->setChecked(Options().Depozit);
    MIColorGrid->setChecked(Options().ColorsGrig);
    MI_MO->setChecked(Options().MO);
    MI_ORD->setChecked(Options().ORD);
    MISocketLog->setChecked(SocketLogOn);
    // The sound and user settings belong to the logged-on user.
    MIOShowMsgs->setEnabled(Session().IsLoggedOn);
    // Needs both a sound box, which SetSoundOptionsBox supplies, and a logged-on user.
    MIDealSound->setEnabled(FSoundBox != nullptr && Session().IsLoggedOn);
    MIOUserSetup->setEnabled(Session().IsLoggedOn);
}

// ---- the toggles -------------------------------------------------------------------

namespace {

// Flips the check mark and takes the variable from it.
void flip(QAction* item, bool& variable)
{
    // The mark decides and the old value of the variable is not read. The marks must therefore be
    // up to date, which UpdateOptionItems sees to.
    item->setChecked(!item->isChecked());
    variable = item->isChecked();
}

} // namespace

void TMainForm::MIOLangRusClick()
{
    if (MIOLangRus->isChecked())
        return;
    // The variable changes before SetText, so that the texts are fetched in the new language.
    TextSettings().LanguageRus = 1;
    MIOLangRus->setChecked(true);
    SetText();
}

void TMainForm::MIOLangEngClick()
{
    if (MIOLangEng->isChecked())
        return;
    // The value 0 stands for English; the group takes the mark off the Russian item.
    TextSettings().LanguageRus = 0;
    MIOLangEng->setChecked(true);
    SetText();
}

void TMainForm::MIOShowMsgsClick() { flip(MIOShowMsgs, Options().ShowMsgs); }
// The choice decides later whether the exit saves the system variables and whether SaveChild keeps
// a window's placement.
void TMainForm::MIOSaveOnExitClick() { flip(MIOSaveOnExit, Settings.SaveOptions); }
void TMainForm::MIShowBestClick() { flip(MIShowBest, Options().ShowBest); }
void TMainForm::ConfirmOrdClick() { flip(ConfirmOrd, Options().ConfOrd); }
void TMainForm::TransitMsgClick() { flip(TransitMsg, Options().TranMsg); }
void TMainForm::DepozitClick() { flip(Depozit, Options().Depozit); }

// The flag means gradation off, as GradationOff returns it. It changes first, and then the open
// windows are recoloured, since they would otherwise keep their old rows.
void TMainForm::MIColorGridClick()
{
    flip(MIColorGrid, Options().ColorsGrig);
    for (TMDIChild* child : GridChildren())
        child->ApplyRowColor();
}

void TMainForm::MI_MOClick()
{
    // Here the variable is turned and the mark follows it, the reverse of flip(), so the stored
    // value wins if the two ever differ.
    Options().MO = !Options().MO;
    MI_MO->setChecked(Options().MO);
}

void TMainForm::MI_ORDClick()
{
    Options().ORD = !Options().ORD;
    MI_ORD->setChecked(Options().ORD);
}

void TMainForm::MISocketLogClick()
{
    // The flag is kept for the menu mark; the socket has its own switch and must be told
    // separately.
    flip(MISocketLog, SocketLogOn);
    conn().Sock().SetTrace(SocketLogOn);
}

// ---- sounds ------------------------------------------------------------------------

void TMainForm::SetSoundPlayer(std::unique_ptr<TSoundPlayer> player)
{
    // The deal sound is built on the player, so the old one goes before its player is replaced.
    // The new player must not be null, as it is dereferenced below.
    FDealSound.reset();
    FPlayer = std::move(player);
    FDealSound = std::make_unique<TDealSound>(Settings, *FPlayer);
}

// The box is held by a plain pointer, so it has to outlive its use here. Null takes it away and
// greys the menu item.
void TMainForm::SetSoundOptionsBox(TSoundOptionsBox* box)
{
    FSoundBox = box;
    MIDealSound->setEnabled(box != nullptr);
}

// SetSoundPlayer must have been called before, as FDealSound is used without a test.
void TMainForm::PlayDealSound(const std::string& fileName, bool forced)
{
    FDealSound->Play(fileName, forced);
}

void TMainForm::MIDealSoundClick()
{
    if (FSoundBox)
        FSoundBox->ShowModal();
}

// ---- settings files ----------------------------------------------------------------

void TMainForm::MIOExportClick()
{
    const auto file = askSettingsFile(this, "SaveDialog1", true, Settings.User);
    // A cancelled dialog passes in silence; only a failed export is reported.
    if (!file.empty() && !Config->Export(file))
        MsgBox(W1251("Не удалось сохранить настройки в файл ") + file.string(), "", MB_OK | MB_ICONERROR);
}

// Works in three steps: PrepareImport reads the file and collects its changes, the user accepts
// them, and Import carries them out.
void TMainForm::MIOImportClick()
{
    const auto file = askSettingsFile(this, "OpenDialog1", false, Settings.User);
    if (file.empty())
        return;
    // Nothing is written before the user has seen and accepted every change
    // beyond places, sizes, colours, sounds and the like; refused, the
    // settings file stays as it is.
    TConfig::TImport import;
    // A failure here skips both the question and the import and goes straight to the error message
    // below.
    bool ok = Config->PrepareImport(file, import);
    // With no listed changes the import goes on without a question. Any answer but yes returns
    // before Import is called.
    if (ok && !import.Changes.empty()
        && MsgBox(Str(919) + "\n" + TConfig::ChangeList(import.Changes) + Str(920), "", MB_YESNO | MB_ICONWARNING)
               != IDYES)
        return;
    // A file that could not be taken leaves the program running on the
    // settings it has.
    if (ok)
        ok = Config->Import(import);
    // Reached by a file that could not be prepared and by one that could not be imported, with the
    // same message for both.
    if (!ok) {
        MsgBox(W1251("Не удалось загрузить настройки из файла ") + file.string(), "", MB_OK | MB_ICONERROR);
        return;
    }
    MsgBox(W1251("Настройки загружены.\nНеобходимо перезапустить программу."), "", MB_OK);
    // The message offers no choice: once it is closed the program ends, and the imported settings
    // count from the next start.
    EndProgram(0);
}

// ---- favourites and tabs ------------------------------------------------------

bool TMainForm::settingsOpen() const { return Config && Session().IsLoggedOn; }

void TMainForm::SaveFavouriteInstr(int32_t id, bool on)
{
    // The rule for all the calls below: until settings exist and the user is logged on, a change
    // is dropped without notice.
    if (settingsOpen())
        Config->SaveFavouriteInstr(id, on);
}

// The test comes first in the condition, so Config is not touched while it is null; the answer is
// then false.
bool TMainForm::IsFavouriteInstr(int32_t id) { return settingsOpen() && Config->IsFavouriteInstr(id); }
bool TMainForm::InstrSelected(int32_t id) { return settingsOpen() && Config->InstrSelected(id); }

void TMainForm::LoadTabs(std::vector<std::string>& tabs)
{
    // When settings are not open the caller's list stays as it came in; otherwise it is replaced
    // whole, not added to.
    if (settingsOpen())
        tabs = Config->LoadTabs();
}

void TMainForm::SaveTab(const std::string& name, int position)
{
    if (settingsOpen())
        Config->SaveTab(name, position);
}

void TMainForm::RenameTab(const std::string& oldName, const std::string& newName)
{
    if (settingsOpen())
        Config->RenameTab(oldName, newName);
}

void TMainForm::RemoveTab(const std::string& name)
{
    if (settingsOpen())
        Config->RemoveTab(name);
}

void TMainForm::CleanTabPos()
{
    if (settingsOpen())
        Config->CleanTabPos();
}

void TMainForm::SaveIDInstrInTab(const std::string& tab, int32_t id)
{
    if (settingsOpen())
        Config->SaveIDInstrInTab(tab, id);
}

// Takes the instrument alone, without a tab name, unlike SaveIDInstrInTab.
void TMainForm::RemoveIDInstrInTab(int32_t id)
{
    if (settingsOpen())
        Config->RemoveIDInstrInTab(id);
}

std::string TMainForm::IsTabInstr(int32_t id)
{
    // Without open settings the answer is the text "0", not an empty string, so callers must be
    // ready for it.
    return settingsOpen() ? Config->TabOfInstr(id) : std::string("0");
}
