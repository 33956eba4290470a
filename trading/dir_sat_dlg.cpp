/*
 * Shows a direct order received from another firm and collects the user's answer to it. The caller
 * sets pOrder and calls ShowModal, which finds the instrument, builds the answer in FAnswer and
 * passes it to CreateRecord of the base class. The overrides supply the rest: ShowRecord fills the
 * controls through Setup, Validate checks the entry, FillRecord adds the account and SendCreate
 * sends the answer. FSent records whether SendCreate got as far as sending, and ShowModal uses it
 * to correct the result.
 */
#include "trading/dir_sat_dlg.h"

#include "core/log/msgbox.h"
#include "core/logs/log_msg.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "session/request.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "settings/vars.h"
#include "trading/logic/dir_sat.h"
#include "trading/logic/transit_lists.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

using namespace transit_text;

namespace {

constexpr int kUsersWndType = 9;
QString DirSatDlgQS(int n) { return Q(Str(n)); }

// The captions given here are written again by Setup; adding them now creates the two buttons,
// which the constructor needs when it connects to them.
TRadioGroup* radio(QWidget* parent, int a, int b)
{
    auto* r = new TRadioGroup(parent);
    r->AddItem(DirSatDlgQS(a));
    r->AddItem(DirSatDlgQS(b));
    return r;
}

// A field that shows the offer: wide enough for a whole date or price.
QLineEdit* shown(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEnabled(false);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000 000.0000")) + 12);
    return e;
}

} // namespace

TDirSatDlg::TDirSatDlg(QWidget* owner) : TRecordDlg(owner)
{
    // Only the presence of the prototype matters here; the pointer is not kept.
    if (!dynamic_cast<TDirOrder*>(TItemReg::FindProto(TDirOrder::kObjType)))
        throw Exception("NULL pDirOrder in TDirSatDlg constructor");
    setObjectName(QStringLiteral("DirSatDlg"));
    QWidget* p = Panel2;
    Instrument = new QLabel(p);
    QFont bold = Instrument->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Instrument->setFont(bold);
    Direction = radio(p, 458, 459);
    Direction->setEnabled(false);
    Price = shown(p);
    Quantity = shown(p);
    Firm = shown(p);
    PayDate = shown(p);
    Settlement = radio(p, 608, 609);
    Settlement->setEnabled(false);
    Razdel = new TRadioGroup(p);
    Razdel->setTitle(QString::fromUtf8("Раздел счета депо:"));
    Razdel->AddItem(QString::fromUtf8("Основной раздел"));
    Razdel->AddItem(QString::fromUtf8("Первичное размещение"));

    GroupBox1 = new QGroupBox(QString::fromUtf8("Параметры векселя:"), p);
    GroupBox1->setEnabled(false);
    v_date = new QLineEdit(GroupBox1);
    v_place = new QLineEdit(GroupBox1);
    v_proc = new QLineEdit(GroupBox1);
    v_dop = new QPlainTextEdit(GroupBox1);
    v_dop->setFixedHeight(v_dop->fontMetrics().lineSpacing() * 3 + 12);
    v_aval = new QLineEdit(GroupBox1);
    v_nom = new QLineEdit(GroupBox1);

    AnswerBox = new QGroupBox(p);
    TrdAcc = new QComboBox(AnswerBox);
    MyDirection = radio(AnswerBox, 458, 459);
    MyPrice = new QLineEdit(AnswerBox);
    MyQuantity = new QLineEdit(AnswerBox);
    Volume = shown(AnswerBox);
    L_MyVolume = new QLabel(AnswerBox);

    // Stores the text number in the label's "str" property and leaves the caption empty. Setup
    // goes through FLabels and looks the texts up each time the dialog is filled.
    auto label = [this](QWidget* parent, int str) {
        auto* l = new QLabel(parent);
        l->setProperty("str", str);
        FLabels.push_back(l);
        return l;
    };
    auto* offer = new QWidget(p);
    AddRows(offer, {
        {{}, {Instrument}},
        {{}, {Direction}},
        {{}, {Price}, {}, {}, label(offer, 232)},
        {{}, {Quantity}, {}, {}, label(offer, 220)},
        {{}, {Firm}, {}, {}, label(offer, 56)},
        {{}, {PayDate}, {}, {}, label(offer, 282)},
        {{}, {Settlement}},
        {{}, {Razdel}, &TOrder::Razdel},
    });
    AddRows(GroupBox1, {
        {QString::fromUtf8("Срок платежа:"), {v_date}},
        {QString::fromUtf8("Место платежа:"), {v_place}},
        {QString::fromUtf8("Процентная ставка:"), {v_proc}},
        {QString::fromUtf8("Дополнительно:"), {v_dop}},
        {QString::fromUtf8("Авалист:"), {v_aval}},
        {QString::fromUtf8("Номинальная цена и валюта:"), {v_nom}},
    });
    AddRows(AnswerBox, {
        {{}, {TrdAcc}, {}, {}, label(AnswerBox, 65)},
        {{}, {MyDirection}},
        {{}, {MyPrice}, {}, {}, label(AnswerBox, 232)},
        {{}, {MyQuantity}, {}, {}, label(AnswerBox, 220)},
        {{}, {Volume}, {}, {}, L_MyVolume},
    });
    AddRows({{{}, {offer, GroupBox1, AnswerBox}}});

    // Named as the form names them: the test drive sets them by name.
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {MyDirection, "MyDirection"},
             {MyPrice, "MyPrice"},
             {MyQuantity, "MyQuantity"},
             {TrdAcc, "TrdAcc"},
             {Razdel, "Razdel"},
             {Price, "Price"},
             {Quantity, "Quantity"},
             {Firm, "Firm"}})
        w->setObjectName(QString::fromLatin1(name));
    Button4 = new QPushButton(this);
    // Expects the second item of the dialog's layout to be the row of buttons and puts Button4
    // after the first one. If that item is not a horizontal layout, the button remains a child of
    // the dialog but is not placed in the row.
    if (auto* buttons = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout()))
        buttons->insertWidget(1, Button4);
    // Ends the dialog with result 5, which ShowModal passes on unchanged, without going through
    // the answer's checks.
    connect(Button4, &QPushButton::clicked, this, [this] { done(5); });
    connect(MyPrice, &QLineEdit::textChanged, this, [this] { CalcVolume(); });
    connect(MyQuantity, &QLineEdit::textChanged, this, [this] { CalcVolume(); });
    // The group's buttons are reached as its children, so this must come after radio() has added
    // them. The toggled signal also reports changes made by code, not just the user's clicks.
    for (QObject* b : MyDirection->children())
        if (auto* button = qobject_cast<QAbstractButton*>(b))
            connect(button, &QAbstractButton::toggled, this, [this](bool on) {
                // A change of choice toggles two buttons, one off and one on; reacting only to the
                // one going on gives a single call.
                if (on)
                    MyDirectionClick();
            });
}

TDirSatDlg::~TDirSatDlg() = default;

// Sets FInstrument before CreateRecord, since Setup and the handlers read it. The three exceptions
// mark an offer that cannot be answered: none set, no instrument, or no answer made from it.
int TDirSatDlg::ShowModal()
{
    if (!pOrder)
        throw Exception("NULL pOrder in TDirSatDlg::ShowModal()");
    FInstrument = pOrder->Instr();
    if (!FInstrument)
        throw Exception("NULL pInstrument in TDirSatDlg::ShowModal()");
    // At the offer's price as the dialog shows it, to its decimals.
    FAnswer = MakeSatisfyAnswer(*pOrder, TextToFloat(FInstrument->PriceText(pOrder->FPrice)), 0, 0);
    if (!FAnswer)
        throw Exception("NULL OrderGroup in TDirSatDlg::ShowModal()");
    FSent = false;
    const int result = CreateRecord(FAnswer.get());
    // The base class can report 1 although SendCreate returned without sending. That case becomes
    // 2, so the caller does not take the offer as satisfied; other results, such as 5, pass
    // through.
    return result == 1 && !FSent ? 2 : result;
}

// The record handed in is the answer, while the dialog displays the offer, so Setup reads pOrder
// instead.
void TDirSatDlg::ShowRecord(const TItem&) { Setup(); }

// Fills the offer's side from pOrder and empties the user's side, so that nothing from an earlier
// offer is left in the entry fields. Both pOrder and FInstrument must be set.
void TDirSatDlg::Setup()
{
    // Hidden until a direction is chosen; MyDirectionClick decides whether it appears.
    Razdel->hide();
    const TDirOrder& o = *pOrder;
    Instrument->setText(Q(FInstrument->Name()));
    Put(Price, FInstrument->PriceText(o.FPrice));
    Put(Quantity, IntToSpacedStr(int(o.Quantity)));
    Settlement->SetItemIndex(o.Settlement);
    Put(PayDate, DateStr(o.PayDate));
    Direction->SetItemIndex(o.Direction);
    Put(v_date, o.BillTerm);
    Put(v_place, o.BillPlace);
    Put(v_proc, FloatToShortStr(&o.BillRate.Value, false));
    v_dop->setPlainText(Q(o.BillExtra));
    Put(v_aval, o.BillAvalist);
    Put(v_nom, o.BillNominal);
    FillTrdAcc();
    ShowFirm();
    // Index -1 leaves no direction chosen, so the user has to enter one rather than accept a
    // preset.
    MyDirection->SetItemIndex(-1);
    for (QLineEdit* e : {MyPrice, MyQuantity, Volume})
        e->clear();
    MyPrice->setFocus();

    setWindowTitle(DirSatDlgQS(434));
    for (QLabel* l : FLabels)
        l->setText(DirSatDlgQS(l->property("str").toInt()));
    for (TRadioGroup* r : {Direction, MyDirection}) {
        r->setTitle(DirSatDlgQS(457));
        r->SetItemText(0, DirSatDlgQS(458));
        r->SetItemText(1, DirSatDlgQS(459));
    }
    Settlement->setTitle(DirSatDlgQS(283));
    Settlement->SetItemText(0, DirSatDlgQS(608));
    Settlement->SetItemText(1, DirSatDlgQS(609));
    AnswerBox->setTitle(DirSatDlgQS(472));
    L_MyVolume->setText(DirSatDlgQS(233));
    Button1->setText(DirSatDlgQS(151));
    Button4->setText(DirSatDlgQS(155));

    auto* sector = dynamic_cast<TSector*>(FInstrument->Sector());
    if (!sector)
        throw Exception("NULL pSector in TDirSatDlg::Setup()");
    // The bill parameters appear only in a sector with this flag, and the dialog is then made
    // wider, 633 instead of 432, to hold them.
    const bool bills = sector->Params.Veksel != 0;
    GroupBox1->setVisible(bills);
    // The designed width, unless this font needs more for the fields.
    setFixedWidth(std::max(bills ? 633 : 432, minimumSizeHint().width()));
    // Has to follow the loop that clears Volume, or the field would stay empty until the user
    // typed something.
    CalcVolume();
}

// The box and FTrdAccs are filled in the same order, and ChosenTrdAcc relies on equal indexes; a
// sorted or filtered box would pick the wrong account.
void TDirSatDlg::FillTrdAcc()
{
    FTrdAccs = MarketTrdAccs(*FInstrument, "TDirSatDlg::FillTrdAcc()");
    TrdAcc->clear();
    for (TTrdAcc* account : FTrdAccs)
        TrdAcc->addItem(Q(account->Name()));
    // A single account is chosen for the user. With none or several, the index is -1 and a choice
    // has to be made.
    TrdAcc->setCurrentIndex(FTrdAccs.size() == 1 ? 0 : -1);
}

void TDirSatDlg::ShowFirm()
{
    TFirm* firm = FindFirm(pOrder->SenderFirmID);
    Put(Firm, firm ? firm->Name() : "???");
}

void TDirSatDlg::CalcVolume()
{
    // Null until ShowModal has taken the instrument from an offer.
    if (!FInstrument)
        return;
    // The offer's figures: the volume shown is the offer's throughout.
    const double p = TextToFloat(Text(Price));
    const int q = TextToInt(NoBlanks(Text(Quantity)));
    // Without a price or a quantity there is nothing to multiply, and the volume field keeps its
    // text.
    if (p == 0 || q == 0)
        return;
    auto* sector = dynamic_cast<TSector*>(FInstrument->Sector());
    // CalcPriceVolume is used when the sector has Tplus set and the offer's pay date differs from
    // the session's trade date; in the other cases CalcVolume is used.
    const bool clean = sector && sector->Params.Tplus && pOrder && pOrder->PayDate != Session().PackedTradeDate;
    const double v = clean ? FInstrument->CalcPriceVolume(q, p) : FInstrument->CalcVolume(q, p);
    L_MyVolume->setText(QString::fromUtf8("Объем:"));
    Put(Volume, FloatToSpacedStr(v, 2));
}

// Shows or hides the depot section to suit the chosen direction: index 0 hides it, index 1 shows
// it if the market has Stock set, and with no choice it stays as it is.
void TDirSatDlg::MyDirectionClick()
{
    if (!FInstrument)
        return;
    auto* market = dynamic_cast<TMarket*>(FInstrument->Market());
    if (!FInstrument->Sector() || !market)
        throw Exception("NULL pMarket in TDirSatDlg::MyDirectionClick()");
    if (MyDirection->ItemIndex() == 0)
        Razdel->hide();
    else if (MyDirection->ItemIndex() == 1)
        Razdel->setVisible(market->Stock != 0);
}

// The range test covers the index of -1 for no choice as well as one beyond the list.
TTrdAcc* TDirSatDlg::ChosenTrdAcc() const
{
    const int i = TrdAcc->currentIndex();
    return i >= 0 && size_t(i) < FTrdAccs.size() ? FTrdAccs[size_t(i)] : nullptr;
}

// Writes account 0 when none is chosen. The cast relies on the record being the direct order that
// ShowModal passed to CreateRecord.
void TDirSatDlg::FillRecord(TItem& copy)
{
    TTrdAcc* account = ChosenTrdAcc();
    static_cast<TDirOrder&>(copy).TrdAccID = account ? account->ID() : 0;
}

// Checks the texts in the controls and not the record, hence the unnamed parameter. The rules
// themselves are in CheckDirSatEntry; this method carries the texts there and turns its fault into
// a control to focus, a message and a select flag.
TRecordDlg::TFault TDirSatDlg::Validate(const TItem&)
{
    TDirSatEntry e;
    e.Direction = Direction->ItemIndex();
    e.MyDirection = MyDirection->ItemIndex();
    e.Price = Text(Price);
    e.MyPrice = Text(MyPrice);
    e.Quantity = Text(Quantity);
    e.MyQuantity = Text(MyQuantity);
    e.TrdAccChosen = ChosenTrdAcc() != nullptr;
    TDirSatRewritten out;
    const std::optional<TDirSatFault> f = CheckDirSatEntry(e, out);
    // Rewritten texts are put back before the fault is looked at, so the user sees them even when
    // the entry is refused.
    if (out.MyPrice)
        Put(MyPrice, *out.MyPrice);
    if (out.MyQuantity)
        Put(MyQuantity, *out.MyQuantity);
    // An empty fault means the entry is accepted.
    if (!f)
        return {};
    QWidget* focus = this;
    switch (f->Focus) {
    case TDirSatField::MyDirection: focus = MyDirection; break;
    case TDirSatField::MyPrice: focus = MyPrice; break;
    case TDirSatField::MyQuantity: focus = MyQuantity; break;
    case TDirSatField::TrdAcc: focus = TrdAcc; break;
    default: break;
    }
    return {focus, Str(f->StrNo), f->Select};
}

void TDirSatDlg::SendCreate(TItem& answer)
{
    // Without a session nothing goes out and nothing is recorded as accepted.
    if (!Session().IsLoggedOn) {
        const bool rus = TextSettings().LanguageRus == 1;
        MsgBox(rus ? W1251("Нет соединения с сервером: ответ не отправлен")
                   : "Not connected to the server: the answer is not sent",
               "", MB_OK);
        // FSent is still false here, which makes ShowModal return 2 instead of 1.
        return;
    }
    FSent = true;
    TRequest().ProcCrtAction(&answer, false, false, 0);
    TItem* user = FindItem(kUsersWndType, pOrder->UserID);
    TAcptDirOrdLogMsg record;
    // The log takes the texts as the controls show them, so it holds the quantity and price of the
    // user's entry, not those of the offer fields.
    record.Set(std::to_string(pOrder->Number), int8_t(Direction->ItemIndex()), codepage::ToCp1251(Instrument->text()),
               codepage::ToCp1251(TrdAcc->currentText()), Text(MyQuantity), Text(MyPrice), Text(Firm),
               user ? user->Name() : "???");
    record.Write();
}
