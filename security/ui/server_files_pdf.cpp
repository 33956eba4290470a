/*
 * Runs a modal window that lists documents on the server and downloads one of them. A new day, a
 * new kind or a press of refresh leads to BitBtnRefreshClick, which works out the server folder
 * and asks for its list; ShowFileList fills the list from the reply and corrects the folder. The
 * selected name joined to that folder is what BitBtnGetClick requests, after a rights check.
 * TFTimer then moves the bar while sections arrive, and DownloadEnded returns the window to its
 * idle state. Names are CP1251 outside the widgets and converted at their edge.
 */
#include "security/ui/server_files_pdf.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/main_board.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/file_letters.h"
#include "security/folder_files.h"
#include "security/remote_file.h"
#include "ui/common/radio_group.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {
QString serverFilesPdfQ(const char* utf8) { return QString::fromUtf8(utf8); }

// Keeps the calendar day and drops any time of day, which QDate has no place for.
QDate toQDate(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return QDate(y, m, d);
}

TDateTime fromQDate(const QDate& date) { return EncodeDate(date.year(), date.month(), date.day()); }
} // namespace

TFServerFilesPDF::TFServerFilesPDF(QWidget* owner) : QDialog(owner)
{
    setObjectName("FServerFilesPDF");
    setWindowTitle(serverFilesPdfQ("Документы/Файлы на сервере для скачивания"));
    MainGroupBox = new QGroupBox(this);
    QFont bold = MainGroupBox->font();
    bold.setBold(true);
    MainGroupBox->setFont(bold);
    FileMonthCalendar = new QCalendarWidget(MainGroupBox);
    FileMonthCalendar->setObjectName("FileMonthCalendar");
    RadioGroupType = new TRadioGroup(MainGroupBox);
    RadioGroupType->setObjectName("RadioGroupType");
    RadioGroupType->setTitle(serverFilesPdfQ("Тип"));
    for (const char* item : {"Неполученные", "Архив", "Общие", "Важные", "Новая версия"})
        RadioGroupType->AddItem(serverFilesPdfQ(item));
    RadioGroupType->SetItemIndex(0);
    ListBoxFilesNames = new QListWidget(MainGroupBox);
    ListBoxFilesNames->setObjectName("ListBoxFilesNames");
    EditRepName = new QLineEdit(MainGroupBox);
    EditRepName->setObjectName("EditRepName");
    EditRepName->setReadOnly(true);
    BitBtnRefresh = new QPushButton(serverFilesPdfQ("Обновить"), MainGroupBox);
    BitBtnRefresh->setObjectName("BitBtnRefresh");
    BitBtnGet = new QPushButton(serverFilesPdfQ("Получить"), MainGroupBox);
    BitBtnGet->setObjectName("BitBtnGet");
    ProgressBarFileRecieved = new QProgressBar(MainGroupBox);
    ProgressBarFileRecieved->setObjectName("ProgressBarFileRecieved");
    ProgressBarFileRecieved->setRange(0, 100);
    ProgressBarFileRecieved->setValue(0);
    TF = new QTimer(this);
    // Sets the period without starting the timer; TFTimer runs from a start() until the timer is
    // stopped.
    TF->setInterval(50);

    auto* grid = new QGridLayout(MainGroupBox);
    grid->addWidget(FileMonthCalendar, 0, 0);
    grid->addWidget(RadioGroupType, 0, 1);
    grid->addWidget(ListBoxFilesNames, 1, 0, 1, 2);
    grid->addWidget(EditRepName, 2, 0, 1, 2);
    grid->addWidget(ProgressBarFileRecieved, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtnRefresh);
    buttons->addWidget(BitBtnGet);
    grid->addLayout(buttons, 4, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(MainGroupBox);
    FDate = Date();
    FileMonthCalendar->setSelectedDate(toQDate(FDate));

    connect(FileMonthCalendar, &QCalendarWidget::clicked, this, [this] { FileMonthCalendarClick(); });
    // Runs after the items are added, because findChildren sees just the buttons that exist at
    // this moment. An item added later would not refresh the list when clicked.
    for (QAbstractButton* b : RadioGroupType->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [this] { RadioGroupTypeClick(); });
    connect(BitBtnRefresh, &QPushButton::clicked, this, [this] { BitBtnRefreshClick(); });
    connect(BitBtnGet, &QPushButton::clicked, this, [this] { BitBtnGetClick(); });
    connect(ListBoxFilesNames, &QListWidget::itemSelectionChanged, this, [this] { ListBoxFilesNamesClick(); });
    connect(ListBoxFilesNames, &QListWidget::itemDoubleClicked, this, [this] { ListBoxFilesNamesDblClick(); });
    connect(TF, &QTimer::timeout, this, [this] { TFTimer(); });
}

// With no button checked the item index is negative and 0, the first kind, is answered, so the
// folder functions do not get a negative kind.
int TFServerFilesPDF::Kind() const { return RadioGroupType->ItemIndex() < 0 ? 0 : RadioGroupType->ItemIndex(); }

void TFServerFilesPDF::SetKind(int kind) { RadioGroupType->SetItemIndex(kind); }

int TFServerFilesPDF::ShowModal()
{
    BitBtnGet->setEnabled(false);
    // The calendar's month and day names follow the workstation's language.
    FileMonthCalendar->setLocale(TextSettings().LanguageRus == 1 ? QLocale(QLocale::Russian, QLocale::Russia)
                                                                 : QLocale(QLocale::English, QLocale::UnitedStates));
    FileMonthCalendar->setSelectedDate(QDate::currentDate());
    // setSelectedDate does not emit clicked, so the handler is called by hand; without it FDate
    // would keep the day of the previous showing.
    FileMonthCalendarClick();
    ListBoxFilesNames->clear();
    BitBtnRefreshClick();
    return exec();
}

void TFServerFilesPDF::FileMonthCalendarClick()
{
    FDate = fromQDate(FileMonthCalendar->selectedDate());
    BitBtnRefreshClick();
}

void TFServerFilesPDF::BitBtnRefreshClick()
{
    ListBoxFilesNames->clear();
    EditRepName->clear();
    const int kind = Kind();
    DocumentTransfer().VersionListShown = kind == kServerVersion;
    // Set before the request, and it stays in force after an empty reply, for which ShowFileList
    // leaves it alone.
    FServerFolder = ServerDocumentsFolder(kind, FDate);
    MainGroupBox->setTitle(codepage::FromCp1251(ServerDocumentsCaption(kind, FDate)));
    FileMonthCalendar->setVisible(ServerKindHasDate(kind));
    FileRequests::ProcFileList(FServerFolder);
}

int TFServerFilesPDF::ShowFileList(const RemoteFile& transfer)
{
    ListBoxFilesNames->clear();
    for (int i = 0; i < transfer.getCount(); ++i) {
        const std::string& line = transfer.getLine(i);
        ListBoxFilesNames->addItem(codepage::FromCp1251(AfterLastDelimiter(line, "/")));
        // For a line docs/07/a.pdf the list gets a.pdf and the folder becomes the part before it.
        // Each line overwrites the folder, so the last one decides; the entries are expected to
        // share one folder.
        FServerFolder = UpToLastDelimiter(line, "/");
    }
    return transfer.getCount();
}

std::string TFServerFilesPDF::SelectedName() const
{
    const QListWidgetItem* item = ListBoxFilesNames->currentItem();
    // An item can be deselected and still be the current one, so both are checked; an empty string
    // stands for no choice.
    return item && item->isSelected() ? codepage::ToCp1251(item->text()) : std::string();
}

void TFServerFilesPDF::ListBoxFilesNamesClick()
{
    const std::string name = SelectedName();
    // Not while a download runs: a second one would mix its sections in.
    BitBtnGet->setEnabled(!name.empty() && !DocumentTransfer().DownloadInProgress);
    if (name.empty())
        return;
    // The first three characters of the name select the description, abc for abcd.pdf; substr
    // takes a shorter name whole.
    std::string text = Board().RepdescText(name.substr(0, 3));
    if (!CanGet())
        text += W1251(" (нет прав)");
    EditRepName->setText(codepage::FromCp1251(text));
}

void TFServerFilesPDF::ListBoxFilesNamesDblClick()
{
    if (SelectedName().empty())
        return;
    ListBoxFilesNamesClick();
    BitBtnGetClick();
}

bool TFServerFilesPDF::CanGet() const { return CanGetDocument(SelectedName(), Kind()); }

void TFServerFilesPDF::BitBtnGetClick()
{
    const std::string name = SelectedName();
    if (name.empty())
        return;
    const bool rus = TextSettings().LanguageRus == 1;
    // Checked here as well, because a double click arrives without regard to whether the button is
    // enabled.
    if (!CanGet()) {
        MsgBox(rus ? W1251("У Вас нет прав на этот документ!") : "You have not rights to recieve this document",
               rus ? W1251("Ошибка") : "Error", MB_OK | MB_ICONERROR);
        return;
    }
    try {
        // Another file while one is fetched is refused before anything is sent.
        FileRequests::ProcGetFile(FServerFolder + name, RemoteFile::AskedType);
    } catch (const IOFileException& e) {
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
        return;
    }
    // Reached once the request was accepted. An exception returns above and leaves the buttons and
    // transfer flags as they were, so a refused request does not disturb a running download.
    BitBtnRefresh->setEnabled(false);
    BitBtnGet->setEnabled(false);
    DocumentTransfer().DownloadInProgress = true;
    DocumentTransfer().LastSectionShown = -2;
}

void TFServerFilesPDF::TFTimer()
{
    const RemoteFile& transfer = ServerFilesTransfer();
    const int percent = FileRequests::NextSectionTick();
    // A negative answer carries no percentage and leaves the bar where it stands.
    if (percent >= 0)
        ProgressBarFileRecieved->setValue(std::clamp(percent, 0, 100));
    if (!transfer.inProcess())
        TF->stop();
}

void TFServerFilesPDF::DownloadEnded()
{
    TF->stop();
    // Relisting empties the list, so a press on Get before a new choice finds no name and does
    // nothing.
    BitBtnRefreshClick();
    ProgressBarFileRecieved->setValue(0);
    BitBtnRefresh->setEnabled(true);
    BitBtnGet->setEnabled(true);
}
