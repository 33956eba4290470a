#include "security/ui/incoming_doc_pdf.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/main_board.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "security/documents.h"
#include "security/folder_files.h"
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
    FileMonthCalendarClick();
    return exec();
}

void TFIncomingDocPDF::FileMonthCalendarClick()
{
    ListBoxFilesNames->clear();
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
    if (selected)
        EditRepName->setText(
            codepage::FromCp1251(Board().RepdescText(codepage::ToCp1251(item->text()).substr(0, 3))));
}

void TFIncomingDocPDF::ListBoxFilesNamesDblClick()
{
    const QListWidgetItem* item = ListBoxFilesNames->currentItem();
    if (!item || !item->isSelected())
        return;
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
        // The stamping waits for the PDF worker, for as long as its time
        // limit at most.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        viewed = StampDocument(path);
    } catch (const PDFException& e) {
        SysLog("View " + path + ": " + e.Message);
        ReportDamaged(name);
        return;
    } catch (const ZEQ_Exception& e) {
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
        return;
    }
    if (!Viewer->ShowDocument(viewed.Signatures == 0 ? path : viewed.Copy)) {
        ReportDamaged(name);
        return;
    }
    if (!OfferCountersign(name, viewed))
        return;
    // The viewer comes up first; the question follows without blocking the
    // window meanwhile.
    QPointer<TFIncomingDocPDF> self(this);
    QTimer::singleShot(signOfferDelay, this, [self, path] {
        if (self)
            self->OfferToSign(path);
    });
}

void TFIncomingDocPDF::ReportDamaged(const std::string& name)
{
    MsgBox(rus() ? W1251("Документ повреждён и не может быть открыт: ") + name
                 : "The document is damaged and cannot be opened: " + name,
           "", MB_OK | MB_ICONERROR);
}

void TFIncomingDocPDF::OfferToSign(const std::string& path)
{
    const std::string question = rus() ? W1251("Подписать файл Вашей подписью и отправить на сервер?")
                                       : "Sign file by your signature and send to server?";
    if (MsgBox(question, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const std::string name = AfterLastDelimiter(path, "/");
    if (!CountersignReachesServer()) {
        MsgBox(rus() ? W1251("Нет соединения с сервером: документ ") + name
                           + W1251(" не подписан. Подписать его можно будет при следующем просмотре.")
                     : "No connection to the server: the document " + name
                           + " is not signed. It is offered for signing again when viewed next.",
               "", MB_OK | MB_ICONWARNING);
        return;
    }
    TCountersignature signature;
    try {
        signature = CountersignDocument(path);
    } catch (const ZEQ_Exception& e) {
        MsgBox(e.Message, "", MB_OK | MB_ICONERROR);
        return;
    }
    // The viewer shows the document again with both signatures stamped.
    try {
        const TViewedDocument viewed = StampDocument(path);
        Viewer->ShowDocument(viewed.Copy);
    } catch (const ZEQ_Exception& e) {
        SysLog("View " + path + ": " + e.Message);
    }
    std::string text = rus() ? W1251("Документ ") + name
                                   + W1251(" подписан Вашей подписью, подпись отправлена на сервер.")
                             : "The document " + name
                                   + " is signed by your signature; the signature is sent to the server.";
    text += "\n";
    for (const std::string& line : signature.Signer)
        text += "\n" + line;
    text += "\n";
    text += rus() ? W1251(signature.Valid ? "Проверка подписи: верна" : "Проверка подписи: НЕ ВЕРНА")
                  : std::string(signature.Valid ? "Signature check: valid" : "Signature check: NOT VALID");
    MsgBox(text, "", MB_OK | (signature.Valid ? MB_ICONINFORMATION : MB_ICONWARNING));
}

void TFIncomingDocPDF::BitBtnCheckSignsClick()
{
    CheckSign.SetFolder(FFolder);
    CheckSign.exec();
}
