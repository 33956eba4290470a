/*
 * Lists the documents kept on the local computer, shows the chosen one and may offer to sign it.
 * Choosing a day or a type refills the list and sets FFolder, which the view and signature-check
 * commands then use, so it has to match the names shown. Viewing examines a PDF first, gives the
 * viewer a stamping step if the document has signatures, and goes on in callbacks that may run
 * after the form is gone. Files that are not PDFs go to OpenReceivedFile instead.
 */
#include "security/ui/incoming_doc_pdf.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/main_board.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/folder_files.h"
#include "security/pdf.h"
#include "security/pdf_wire.h"
#include "security/ui/check_sign_pdf.h"
#include "security/ui/pdf_viewer.h"
#include "ui/common/radio_group.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {
QString incomingDocPdfQ(const char* utf8) { return QString::fromUtf8(utf8); }
// Milliseconds between the viewer coming up and the signing question. One value serves all forms
// of this class and is read when the viewer reports that the document is shown.
int signOfferDelay = 3000;
bool rus() { return TextSettings().LanguageRus == 1; }
} // namespace

void TFIncomingDocPDF::SetSignOfferDelay(int ms) { signOfferDelay = ms; }

TFIncomingDocPDF::TFIncomingDocPDF(QWidget* owner, TFCheckSignPDF& checkSign) : QDialog(owner), CheckSign(checkSign)
{
    setObjectName("FIncomingDocPDF");
    setWindowTitle(incomingDocPdfQ("Документы на локальном компьютере"));
    MainGroupBox = new QGroupBox(this);
    QFont bold = MainGroupBox->font();
    bold.setBold(true);
    MainGroupBox->setFont(bold);
    FileMonthCalendar = new QCalendarWidget(MainGroupBox);
    FileMonthCalendar->setObjectName("FileMonthCalendar");
    ListBoxFilesNames = new QListWidget(MainGroupBox);
    ListBoxFilesNames->setObjectName("ListBoxFilesNames");
    QFont fixed("Courier");
    fixed.setStyleHint(QFont::Monospace);
    fixed.setPixelSize(13);
    fixed.setBold(true);
    ListBoxFilesNames->setFont(fixed);
    BitBtnView = new QPushButton(incomingDocPdfQ("Просмотр / печать"), MainGroupBox);
    BitBtnView->setObjectName("BitBtnView");
    EditRepName = new QLineEdit(MainGroupBox);
    EditRepName->setObjectName("EditRepName");
    EditRepName->setEnabled(false);
    BitBtnCheckSigns = new QPushButton(incomingDocPdfQ("Проверить подписи"), MainGroupBox);
    BitBtnCheckSigns->setObjectName("BitBtnCheckSigns");
    RadioGroupType = new TRadioGroup(MainGroupBox);
    RadioGroupType->setObjectName("RadioGroupType");
    RadioGroupType->setTitle(incomingDocPdfQ("Тип"));
    RadioGroupType->AddItem(incomingDocPdfQ("Отчеты"));
    RadioGroupType->AddItem(incomingDocPdfQ("Общие"));
    RadioGroupType->SetItemIndex(0);
    Viewer = new TFPdfViewer(this);

    auto* grid = new QGridLayout(MainGroupBox);
    grid->addWidget(FileMonthCalendar, 0, 0);
    grid->addWidget(RadioGroupType, 0, 1);
    grid->addWidget(ListBoxFilesNames, 1, 0, 1, 2);
    grid->addWidget(EditRepName, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnCheckSigns);
    buttons->addStretch();
    buttons->addWidget(BitBtnView);
    grid->addLayout(buttons, 3, 0, 1, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(MainGroupBox);

    connect(FileMonthCalendar, &QCalendarWidget::clicked, this, [this] { FileMonthCalendarClick(); });
    // The type buttons reload the list through the same handler as the calendar. They are looked
    // up as children, so both items must have been added before this loop.
    for (QAbstractButton* b : RadioGroupType->findChildren<QAbstractButton*>())
        connect(b, &QAbstractButton::clicked, this, [this] { FileMonthCalendarClick(); });
    connect(ListBoxFilesNames, &QListWidget::itemSelectionChanged, this, [this] { ListBoxFilesNamesClick(); });
    connect(ListBoxFilesNames, &QListWidget::itemDoubleClicked, this, [this] { ListBoxFilesNamesDblClick(); });
    connect(BitBtnView, &QPushButton::clicked, this, [this] { BitBtnViewClick(); });
    connect(BitBtnCheckSigns, &QPushButton::clicked, this, [this] { BitBtnCheckSignsClick(); });
}

int TFIncomingDocPDF::ShowForDate(bool fromServer, TDateTime serverDate, int serverKind)
{
    // The calendar's month and day names follow the workstation's language.
    FileMonthCalendar->setLocale(TextSettings().LanguageRus == 1 ? QLocale(QLocale::Russian, QLocale::Russia)
                                                                 : QLocale(QLocale::English, QLocale::UnitedStates));
    if (fromServer) {
        int y, m, d;
        DecodeDate(serverDate, y, m, d);
        FileMonthCalendar->setSelectedDate(QDate(y, m, d));
        RadioGroupType->SetItemIndex(serverKind == kServerCommon ? 1 : 0);
    } else {
        FileMonthCalendar->setSelectedDate(QDate::currentDate());
    }
    BitBtnView->setEnabled(false);
    ListBoxFilesNames->clear();
    // Qt emits the calendar's clicked signal for the user's click and not for setSelectedDate, so
    // after the date is set in code the list must be filled by hand.
    FileMonthCalendarClick();
    return exec();
}

void TFIncomingDocPDF::FileMonthCalendarClick()
{
    ListBoxFilesNames->clear();
    // The check button starts disabled and is enabled by the first name found, and only for
    // reports; an empty folder or the common type leaves it off.
    BitBtnCheckSigns->setEnabled(false);
    const int kind = RadioGroupType->ItemIndex() == 0 ? 0 : 1;
    const QDate day = FileMonthCalendar->selectedDate();
    const TDateTime date = EncodeDate(day.year(), day.month(), day.day());
    MainGroupBox->setTitle(codepage::FromCp1251(LocalDocumentsCaption(kind, date)));
    FFolder = LocalDocumentsFolder(kind, date);
    FileMonthCalendar->setVisible(kind == 0);
    for (const std::string& name : LocalDocumentNames(FFolder)) {
        ListBoxFilesNames->addItem(codepage::FromCp1251(name));
        if (kind == 0)
            BitBtnCheckSigns->setEnabled(true);
    }
}

void TFIncomingDocPDF::ListBoxFilesNamesClick()
{
    const QListWidgetItem* item = ListBoxFilesNames->currentItem();
    const bool selected = item && item->isSelected();
    BitBtnView->setEnabled(selected);
    // The description is looked up by the first three bytes of the file name, so ABC123.pdf asks
    // for ABC. The name is converted to code page 1251 before the cut, because there one character
    // is one byte. A shorter name is passed whole, and with nothing selected the previous
    // description stays.
    if (selected)
        EditRepName->setText(
            codepage::FromCp1251(Board().RepdescText(codepage::ToCp1251(item->text()).substr(0, 3))));
}

void TFIncomingDocPDF::ListBoxFilesNamesDblClick()
{
    const QListWidgetItem* item = ListBoxFilesNames->currentItem();
    if (!item || !item->isSelected())
        return;
    // The selection step is repeated first, so that the description and the view button match the
    // item about to be opened.
    ListBoxFilesNamesClick();
    BitBtnViewClick();
}

void TFIncomingDocPDF::BitBtnViewClick()
{
    const QListWidgetItem* item = ListBoxFilesNames->currentItem();
    if (!item || !item->isSelected())
        return;
    const std::string name = codepage::ToCp1251(item->text());
    const std::string path = FFolder + name;
    if (!IsPdfName(name)) {
        OpenReceivedFile(path);
        return;
    }
    TViewedDocument viewed;
    try {
        // The document is examined before the viewer is involved: a failure is shown and ends the
        // command, and the result decides both the stamping and the signing offer.
        viewed = ExamineDocument(path);
    } catch (const ZEQ_Exception& e) {
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
        return;
    }
    // A signed document is shown as its stamped copy, which the document's
    // worker makes first.
    TFPdfViewer::TPrepare stamp;
    // Without signatures stamp stays empty. The lambda copies path and viewed because it may run
    // after this method has returned, and it passes the copy's path to ready only when the
    // stamping reports that it is done.
    if (viewed.Signatures > 0)
        stamp = [path, viewed](PDF& pdf, std::function<void(const std::string&)> ready) {
            StampDocument(pdf, path, viewed, [ready, copy = viewed.Copy] { ready(copy); });
        };
    const bool offer = OfferCountersign(name, viewed);
    // The viewer's callbacks can come after this form has been destroyed. QPointer turns null
    // then, and the callbacks test it before they touch the form.
    QPointer<TFIncomingDocPDF> self(this);
    Viewer->ShowDocument(
        path, stamp,
        [self, path, offer] {
            // The viewer comes up first; the question follows without
            // blocking the window meanwhile.
            if (self && offer)
                QTimer::singleShot(signOfferDelay, self, [self, path] {
                    if (self)
                        self->OfferToSign(path);
                });
        },
        [self, path, name](TPdfFault fault, const std::string& message) {
            // The fault is logged whether or not the form still exists; only the message to the
            // user needs the form.
            SysLog("View " + path + ": " + message);
            if (self)
                self->ReportUnshown(name, fault);
        });
}

void TFIncomingDocPDF::ReportUnshown(const std::string& name, TPdfFault fault)
{
    std::string text;
    switch (fault) {
    case TPdfFault::Damaged:
        text = rus() ? W1251("Документ повреждён и не может быть открыт: ") + name
                     : "The document is damaged and cannot be opened: " + name;
        break;
    case TPdfFault::Time: {
        // Rounds milliseconds up to whole seconds: a limit of 2500 gives 3499 / 1000 = 3, where
        // plain division would show 2, and 3000 still gives 3.
        const std::string seconds = std::to_string((PDF::TimeLimit() + 999) / 1000);
        text = rus() ? W1251("Документ ") + name + W1251(" не открыт: его чтение заняло больше ") + seconds
                           + W1251(" с.")
                     : "The document " + name + " is not opened: reading it took longer than " + seconds + " s.";
        break;
    }
    case TPdfFault::Memory: {
        const std::string megabytes = std::to_string(PDF::MemoryLimit());
        text = rus() ? W1251("Документ ") + name + W1251(" не открыт: ему нужно больше ") + megabytes
                           + W1251(" МБ памяти.")
                     : "The document " + name + " is not opened: it needs more than " + megabytes
                           + " MB of memory.";
        break;
    }
    case TPdfFault::Pages: {
        const std::string pages = std::to_string(kPdfMaxPages);
        text = rus() ? W1251("Документ ") + name + W1251(" не открыт: в нём больше ") + pages + W1251(" страниц.")
                     : "The document " + name + " is not opened: it has more than " + pages + " pages.";
        break;
    }
    }
    MsgBox(text, "", MB_OK | MB_ICONERROR);
}

void TFIncomingDocPDF::OfferToSign(const std::string& path)
{
    const std::string question = rus() ? W1251("Подписать файл Вашей подписью и отправить на сервер?")
                                       : "Sign file by your signature and send to server?";
    if (MsgBox(question, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string name = AfterLastDelimiter(path, "/");
    // The connection is tested after the user agrees and just before signing, so that a document
    // is not signed when it could not be sent.
    if (!CountersignReachesServer()) {
        MsgBox(rus() ? W1251("Нет соединения с сервером: документ ") + name
                           + W1251(" не подписан. Подписать его можно будет при следующем просмотре.")
                     : "No connection to the server: the document " + name
                           + " is not signed. It is offered for signing again when viewed next.",
               "", MB_OK | MB_ICONWARNING);
        return;
    }
    // Signed and sent, the command is done: the server does not answer.
    try {
        CountersignDocument(path);
    } catch (const ZEQ_Exception& e) {
        // This method is run by a timer, and an exception should not escape into Qt's event loop,
        // so the failure is shown here.
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
    }
}

void TFIncomingDocPDF::BitBtnCheckSignsClick()
{
    // The folder must be set before exec(), so that the check works on the documents now listed.
    // Only a reference to that form is held, so it has to outlive this one.
    CheckSign.SetFolder(FFolder);
    CheckSign.exec();
}
