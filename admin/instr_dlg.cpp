#include "admin/instr_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "core/wire/letter.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "ui/common/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <iterator>

using namespace instr_dlg;

namespace {

constexpr uint32_t kMarketsGID = 2, kCurrenciesGID = 8;
constexpr int kDoubleOrder = 602, kDirectDealsControl = 654, kRandomClosing = 655;
constexpr int kTradeParamsOptions = 48;

// The nine coupon date edits.
const char* const kCouponDates[] = {"DayP", "MonthP", "YearP", "DayN", "MonthN", "YearN", "DayX", "MonthX", "YearX"};

std::string column2(TItem* item)
{
    const TColumnRef column = item ? item->FindCol(2) : TColumnRef();
    return column ? column->Text() : std::string();
}

// Only digits of the typed characters pass into the edit (backspace, the
// cursor and focus keys stay); pasted text is not filtered.
class TDigitKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text[0] >= ' ' && !(text.size() == 1 && text[0] >= '0' && text[0] <= '9'))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A new instrument starts from its sector's trading parameters.  The block's
// options close both classes' lists in the same order; the two currencies,
// which no control shows, are taken as they are.
void CopyTradeParams(TSector& sector, TInstrument& instrument)
{
    TOpList* from = sector.OpList();
    TOpList* to = instrument.OpList();
    for (int k = 1; k <= kTradeParamsOptions; ++k) {
        TOption* source = from->Option(from->Count() - k);
        TOption* target = to->Option(to->Count() - k);
        std::vector<TControlValue> values(size_t(source->Controls()));
        source->Show(sector, values);
        target->Fill(instrument, values);
    }
    instrument.Params.ContrCurr = sector.Params.ContrCurr;
    instrument.Params.CrossCurr = sector.Params.CrossCurr;
}

} // namespace

TInstrDlg::TInstrDlg(QWidget* owner) : TRecordDlg(owner)
{
    setObjectName("InstrDlg");
    BuildForm();
    Control<QLineEdit>("IPOName")->installEventFilter(new TDigitKeys(this));
    connect(ContrCurr, &QComboBox::currentIndexChanged, this, &TInstrDlg::ContrCurrChange);
    connect(CrossCurr, &QComboBox::currentIndexChanged, this, &TInstrDlg::CrossCurrChange);
    connect(Control<QCheckBox>("CuponBox"), &QCheckBox::clicked, this, &TInstrDlg::CuponBoxClick);
    connect(Control<QCheckBox>("DatesBase"), &QCheckBox::clicked, this, &TInstrDlg::DatesBaseClick);
    connect(Control<QLineEdit>("Dates"), &QLineEdit::textChanged, this, &TInstrDlg::DatesChange);
    connect(Control<QToolButton>("SpeedButton1"), &QToolButton::clicked, this, &TInstrDlg::SpeedButton1Click);
    connect(Control<QLineEdit>("Nmax"), &QLineEdit::textChanged, this, &TInstrDlg::NmaxChange);
    connect(Control<QLineEdit>("Hours"), &QLineEdit::textChanged, this, &TInstrDlg::HoursChange);
    connect(Control<QLineEdit>("Minutes"), &QLineEdit::textChanged, this, &TInstrDlg::MinutesChange);
    for (const char* box : {"DirOrderEnabled", "DirQuotEnabled", "RepoOrderEnabled"})
        connect(Control<QCheckBox>(box), &QCheckBox::clicked, this, &TInstrDlg::DirOrderEnabledClick);
    connect(Control<QCheckBox>("MaxOrderVolumeEnabled"), &QCheckBox::clicked, this,
            &TInstrDlg::MaxOrderVolumeEnabledClick);
}

TInstrDlg::~TInstrDlg() = default;

// ---- the run -------------------------------------------------------------------------

int TInstrDlg::ShowModal(TItem* record, int16_t objType, int64_t windowGID)
{
    if (record)
        objType = record->ObjType();
    if (!KindOfObjType(objType))
        throw Exception("Wrong ObjType in TInstrDlg::ShowModal()");
    auto* proto = dynamic_cast<TInstrOwner*>(TItemReg::FindProto(objType));
    if (!proto)
        throw Exception("NULL Object in TInstrDlg::ShowModal()");
    FProto = proto;
    FKind = proto->WndType();
    FNew = !record;
    if (record)
        return EditRecord(record);

    proto->Assign(nullptr);
    if (windowGID < 0)
        return 3;
    if (FKind == kMarket) {
        proto->SetGID(kMarketsGID);
    } else {
        TItemGroup* group = windowGID > 0 ? TItemGroup::Find(uint32_t(windowGID)) : nullptr;
        if (!group)
            return 3;
        proto->SetGroup(group);
    }
    if (auto* instrument = dynamic_cast<TInstrument*>(proto))
        if (auto* sector = dynamic_cast<TSector*>(instrument->Sector()))
            CopyTradeParams(*sector, *instrument);
    return CreateRecord(proto);
}

void TInstrDlg::ShowRecord(const TItem& shown)
{
    auto& record = const_cast<TItem&>(shown);
    auto* level = dynamic_cast<TInstrOwner*>(&record);
    // The slot of the kind holds the record, the slots above its owners; the
    // slots below stay empty, since the dialog outlives the records it showed.
    std::fill(std::begin(FChain), std::end(FChain), nullptr);
    for (int k = FKind; k >= 1 && level; --k) {
        FChain[k - 1] = level;
        level = level->Owner();
    }
    BindingOf(record).ToControls(record);
    if (const TTradeParams* params = ParamsOf(record)) {
        FContrCurr = params->ContrCurr;
        FCrossCurr = params->CrossCurr;
    }
    Setup();
}

TTradeParams* TInstrDlg::ParamsOf(TItem& record)
{
    if (auto* sector = dynamic_cast<TSector*>(&record))
        return &sector->Params;
    if (auto* instrument = dynamic_cast<TInstrument*>(&record))
        return &instrument->Params;
    return nullptr;
}

void TInstrDlg::Setup()
{
    for (const char* time : {"Hours", "Minutes"})
        SetText(time, TimeEditText(Text(time)));

    QString caption = codepage::FromCp1251(KindCaption(FKind));
    if (!FNew)
        caption += ": " + codepage::FromCp1251(column2(FChain[FKind - 1]));
    setWindowTitle(caption);

    ShowPages();
    if (FKind == kSector || FKind == kInstrument) {
        ContrCurr->setEnabled(FKind == kSector);
        Control<QCheckBox>("BLimOrderEnabled")->setText(codepage::FromCp1251(Str(kDoubleOrder)));
        Control<QLabel>("Label56")->setText(codepage::FromCp1251(Str(kRandomClosing)));
        Control<QCheckBox>("newrules")->setText(codepage::FromCp1251(Str(kDirectDealsControl)));
    }
    ShowOwners();
    if (FKind == kInstrument) {
        for (const char* name : {"FutAge", "SettlePrice", "FirstMargin", "LimUp", "LimDown", "Spread1Instr", "Spred1"})
            Control<QWidget>(name)->setEnabled(false);
        ShowFutures();
    }

    if (FNew || FKind != FFirstPageKind || PageControl1->currentIndex() == Basic) {
        PageControl1->setCurrentIndex(Basic);
        FFirstPageKind = FKind;
        Control<QWidget>("Name")->setEnabled(true);
        Control<QWidget>("FullNameRus")->setEnabled(true);
        Control<QWidget>(FNew ? "Name" : "FullNameRus")->setFocus();
    }
    ApplyRules();
    FillContrCurrList();
    Control<QWidget>("DirOrderConfirm")->setEnabled(Checked("DirOrderEnabled"));
    Control<QWidget>("MaxOrderVolume")->setEnabled(Checked("MaxOrderVolumeEnabled"));
    ApplyPageRights();

    Control<QWidget>("Panel3")->setVisible(Checked("CuponBox"));
    for (const char* date : kCouponDates)
        Control<QWidget>(date)->setEnabled(!Checked("DatesBase"));
    for (const char* shown : {"Kurs", "Pdays", "Adays"})
        Control<QWidget>(shown)->setEnabled(false);
    if (FKind == kInstrument) {
        ShowIndexedNominal();
        SetText("Dates", TInstrument::DecodeDates(Text("Dates1")));
        DatesChange();
    }
    Control<QWidget>("Depoex")->setVisible(FKind == kSector);
}

TContext TInstrDlg::Context() const
{
    TContext c;
    c.Kind = FKind;
    c.Admin = IsRootOrOperUser();
    c.New = FNew;
    auto* market = dynamic_cast<TMarket*>(FChain[0]);
    auto* sector = dynamic_cast<TSector*>(FChain[1]);
    c.MarketStock = market && market->Stock;
    c.MarketFutures = market && market->IsFutures();
    c.SectorClearing = sector && sector->Clearing;
    c.SectorOpening = sector && sector->Opening;
    c.SwiftEnabled = Control<QWidget>("KorrSwiftCnt")->isEnabled();
    return c;
}

void TInstrDlg::ShowPages()
{
    const TContext context = Context();
    for (int i = 0; i < PageCount; ++i)
        PageControl1->setTabVisible(i, PageShown(TPage(i), context));
}

void TInstrDlg::ShowOwners()
{
    const char* const names[] = {"Market", "Sector", "Group"};
    for (int k = 0; k < 3; ++k)
        if (k < FKind - 1)
            SetText(names[k], column2(FChain[k]));
}

void TInstrDlg::ApplyRules()
{
    for (const TControlRule& rule : ControlRules(Context())) {
        QWidget* widget = Control<QWidget>(rule.Control.c_str());
        if (!widget)
            continue;
        if (rule.Visible)
            widget->setVisible(*rule.Visible);
        if (rule.Enabled)
            widget->setEnabled(*rule.Enabled);
    }
}

void TInstrDlg::ApplyPageRights()
{
    const bool admin = IsRootOrOperUser();
    for (int i = Additional; i < PageCount; ++i) {
        if (!PageControl1->isTabVisible(i))
            continue;
        for (QWidget* widget : FPages[i]->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!widget->isHidden())
                widget->setEnabled(admin);
    }
}

void TInstrDlg::ShowFutures()
{
    auto* instrument = dynamic_cast<TInstrument*>(FChain[3]);
    if (!instrument)
        return;
    const TSettleTerms& terms = instrument->Settle();
    const TFuturesLimits limits = FuturesLimits(terms.SettlePrice, terms.FirstMargin, terms.LimUp, terms.LimDown,
                                                instrument->Params.Atom, instrument->VisualPrecision());
    SetText("cFirstMargin", limits.FirstMargin);
    SetText("cLimUp", limits.LimUp);
    SetText("cLimDown", limits.LimDown);
}

void TInstrDlg::ShowIndexedNominal()
{
    auto* instrument = dynamic_cast<TInstrument*>(FChain[3]);
    const bool shown = instrument && instrument->BaseRate() > 0;
    Control<QWidget>("IndNom")->setVisible(shown);
    Control<QWidget>("Label44")->setVisible(shown);
    if (shown)
        SetText("IndNom", FloatToSpacedStr(double(instrument->Bond().Nominal) * instrument->IndexCoeff(), 2));
}

// ---- after OK --------------------------------------------------------------------------

void TInstrDlg::FillRecord(TItem& copy)
{
    const auto chosen = [this](QComboBox* list) {
        const int i = list->currentIndex();
        return i >= 0 && size_t(i) < FCurrencies.size() ? FCurrencies[size_t(i)] : 0u;
    };
    if (TTradeParams* params = ParamsOf(copy)) {
        params->ContrCurr = chosen(ContrCurr);
        params->CrossCurr = chosen(CrossCurr);
    }
    FUnread = {};
    TOptionBinding::TFault unread;
    if (BindingOf(copy).FromControls(copy, unread))
        return;
    // The faulty field's page comes up, the focus on the field.
    for (int i = 0; i < PageCount; ++i)
        if (FPages[i]->isAncestorOf(unread.Widget))
            PageControl1->setCurrentIndex(i);
    FUnread = {unread.Widget, unread.Message};
}

TDateEntry TInstrDlg::DateEntry(const char* day, const char* month, const char* year) const
{
    TDateEntry d;
    d.Day = Text(day);
    d.Month = Text(month);
    d.Year = Text(year);
    d.Enabled = Control<QWidget>(year)->isEnabled();
    d.Visible = !Control<QWidget>(year)->isHidden();
    return d;
}

TRecordDlg::TFault TInstrDlg::Validate(const TItem&)
{
    if (!FUnread.Message.empty())
        return FUnread;
    TCheckInput in;
    in.Kind = FKind;
    in.New = FNew;
    in.ExtCode = Text("ExtCode");
    in.Name = Text("Name");
    in.NameEnabled = Control<QWidget>("Name")->isEnabled();
    in.CurrencyPageShown = PageControl1->isTabVisible(Currencies);
    in.ContrCurrChosen = ContrCurr->currentIndex() >= 0;
    in.LastPay = DateEntry("DayP", "MonthP", "YearP");
    in.NextPay = DateEntry("DayN", "MonthN", "YearN");
    in.NoAccrual = DateEntry("DayX", "MonthX", "YearX");
    in.Closing = DateEntry("Day", "Month", "Year");
    in.Opening = DateEntry("Day1", "Month1", "Year1");
    in.KorrCntEnabled = Control<QWidget>("KorrSwiftCnt")->isEnabled();
    in.KorrPrcEnabled = Control<QWidget>("KorrSwiftPrc")->isEnabled();
    in.KorrCnt = Text("KorrSwiftCnt");
    in.KorrPrc = Text("KorrSwiftPrc");
    in.Nmin = Text("Nmin");
    in.Nmax = Text("Nmax");
    in.CuponBox = Checked("CuponBox");
    in.PayCnt = Text("PayCnt");
    in.HoursVisible = !Control<QWidget>("Hours")->isHidden();
    in.MinutesVisible = !Control<QWidget>("Minutes")->isHidden();
    in.Hours = Text("Hours");
    in.Minutes = Text("Minutes");
    const std::optional<instr_dlg::TFault> fault = Check(in, IsBadDateInput);
    if (!fault)
        return {};
    for (int i = 0; i < PageCount; ++i)
        if (fault->Page == PageName(TPage(i)))
            PageControl1->setCurrentIndex(i);
    // A date's own check has told the user: the dialog stays open with the
    // focus where it is.
    QWidget* widget = !fault->Control.empty() ? Control<QWidget>(fault->Control.c_str())
                      : fault->Message.empty() ? (focusWidget() ? focusWidget() : PageControl1)
                                               : nullptr;
    if (fault->SelectText)
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->selectAll();
    return {widget, fault->Message};
}

void TInstrDlg::SendChange(TItem& original, TItem& copy)
{
    // Only what a change request carries counts as a change.
    TOpList* options = copy.OpList();
    bool changed = false;
    for (int i = 0; options && i < options->Count() && !changed; ++i) {
        TOption* option = options->Option(i);
        changed = (option->Flags() & ofChange) && option->Differs(original, copy);
    }
    if (changed)
        TRecordDlg::SendChange(original, copy);
}

// ---- the handlers ----------------------------------------------------------------------

void TInstrDlg::FillContrCurrList()
{
    if (!PageControl1->isTabVisible(Rate))
        return;
    const QSignalBlocker contr(ContrCurr), cross(CrossCurr);
    ContrCurr->clear();
    CrossCurr->clear();
    FCurrencies.clear();
    TItemGroup* currencies = TItemGroup::Find(kCurrenciesGID);
    if (!currencies)
        throw Exception("NULL CurrGrp in TInstrDlg::FillContrCurrList()");
    int contrAt = -1, crossAt = -1;
    for (int i = 0; i < currencies->GetCount(); ++i) {
        TItem* currency = currencies->Item(i);
        if (!currency)
            throw Exception("NULL pCurCurr in TInstrDlg::FillContrCurrList()");
        const TColumnRef name = currency->FindCol(2);
        if (!name)
            throw Exception("NULL pCol in TInstrDlg::FillContrCurrList()");
        if (currency->ID() == FContrCurr)
            contrAt = i;
        if (currency->ID() == FCrossCurr)
            crossAt = i;
        FCurrencies.push_back(currency->ID());
        ContrCurr->addItem(codepage::FromCp1251(name->Text()));
        CrossCurr->addItem(codepage::FromCp1251(name->Text()));
    }
    ContrCurr->setCurrentIndex(contrAt);
    CrossCurr->setCurrentIndex(crossAt);
}

void TInstrDlg::ContrCurrChange(int index)
{
    if (index < 0 || size_t(index) >= FCurrencies.size())
        return;
    FContrCurr = FCurrencies[size_t(index)];
    if (ConversionCleared(FContrCurr, FCrossCurr))
        Control<TRadioGroup>("CrossGroup")->SetItemIndex(0);
}

void TInstrDlg::CrossCurrChange(int index)
{
    if (index < 0 || size_t(index) >= FCurrencies.size())
        return;
    FCrossCurr = FCurrencies[size_t(index)];
    if (ConversionCleared(FContrCurr, FCrossCurr))
        Control<TRadioGroup>("CrossGroup")->SetItemIndex(0);
}

void TInstrDlg::CuponBoxClick() { Control<QWidget>("Panel3")->setVisible(Checked("CuponBox")); }

void TInstrDlg::DatesBaseClick()
{
    const bool typed = !Checked("DatesBase") && IsRootOrOperUser();
    for (const char* date : kCouponDates)
        Control<QWidget>(date)->setEnabled(typed);
    Control<QWidget>("PayCnt")->setEnabled(typed);
    Control<QWidget>("CuponTax")->setEnabled(typed);
}

void TInstrDlg::DatesChange()
{
    // Every whole entry typed is kept, whatever the instrument's stored
    // schedule flag says.
    if (FKind == kInstrument)
        SetText("Dates1", PackedDates(Text("Dates")));
}

void TInstrDlg::SpeedButton1Click()
{
    // Qt's own dialog, named, like the program's other file choices: the same
    // on every desktop and answerable by the test drive.
    QFileDialog choice(this);
    choice.setObjectName("DatesFileDlg");
    choice.setOption(QFileDialog::DontUseNativeDialog);
    choice.setAcceptMode(QFileDialog::AcceptOpen);
    choice.setFileMode(QFileDialog::ExistingFile);
    choice.setDefaultSuffix("txt");
    choice.setNameFilter("*.txt");
    if (choice.exec() != QDialog::Accepted || choice.selectedFiles().isEmpty())
        return;
    const QString path = choice.selectedFiles().first();
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // One byte past the bound is enough for the reader to refuse a larger file.
    const QByteArray bytes = opened ? file.read(qint64(kMaxDatesFile) + 1) : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        QMessageBox::warning(this, "File Error",
                             "Can't perform one of the following file operations: Open, Seek, Read, Close.");
        return;
    }
    ImportDates(bytes.toStdString());
}

bool TInstrDlg::ImportDates(const std::string& bytes)
{
    const TDatesFileResult read = ReadDatesFile(bytes, Text("Name"));
    if (!read.File) {
        QMessageBox::warning(this, "File Error", codepage::FromCp1251(read.Error));
        return false;
    }
    SetText("Dates", read.File->Dates);
    SetText("CuponTax", read.File->CuponTax);
    SetText("PayCnt", read.File->PayCnt);
    return true;
}

void TInstrDlg::NmaxChange()
{
    if (TextToInt(Text("Nmax")) > 0) {
        SetText("Hours", "00");
        SetText("Minutes", "00");
    }
}

void TInstrDlg::HoursChange()
{
    if (TextToInt(Text("Hours")) > 0)
        SetText("Nmax", "0");
}

void TInstrDlg::MinutesChange()
{
    if (TextToInt(Text("Minutes")) > 0)
        SetText("Nmax", "0");
}

void TInstrDlg::DirOrderEnabledClick()
{
    Control<QWidget>("DirOrderConfirm")->setEnabled(Checked("DirOrderEnabled") && IsRootOrOperUser());
}

void TInstrDlg::MaxOrderVolumeEnabledClick()
{
    Control<QWidget>("MaxOrderVolume")->setEnabled(Checked("MaxOrderVolumeEnabled") && IsRootOrOperUser());
}

void TInstrDlg::AverPriceStepped(const std::string& text) { SetText("AverPrice", text); }

// ---- control texts ---------------------------------------------------------------------

std::string TInstrDlg::Text(const char* name) const
{
    return codepage::ToCp1251(Control<QLineEdit>(name)->text());
}

void TInstrDlg::SetText(const char* name, const std::string& text)
{
    Control<QLineEdit>(name)->setText(codepage::FromCp1251(text));
}

bool TInstrDlg::Checked(const char* name) const { return Control<QCheckBox>(name)->isChecked(); }
