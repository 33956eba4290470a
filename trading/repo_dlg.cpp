/*
 * Builds the repo dialog and ties its controls to the fields of a repo order and of a repo deal.
 * The constructor does it in stages that depend on each other: it finds the order prototype,
 * creates the controls under Panel2, arranges them, connects the change handlers and finally binds
 * the fields. The stages after creation use the control pointers, so a new control has to be
 * created before it is laid out, connected or bound. Some controls are hidden and only carry
 * values between a bound record and the handlers. Both bindings share the main controls, so the
 * dialog can show one kind of record at a time.
 */
#include "trading/repo_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/model/item.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/deals/deal.h"
#include "records/deals/deal_hosts.h"
#include "records/orders/order.h"
#include "records/repo/repo_info.h"
#include "trading/conf_ord_dlg.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {


QLineEdit* edit(QWidget* parent, const char* name, bool enabled = true)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEnabled(enabled);
    return e;
}

QLabel* label(QWidget* parent, const char* utf8 = "") { return new QLabel(QString::fromUtf8(utf8), parent); }

// Returns a layout without a parent; the caller must add it to another layout. The year gets room
// for six digits and the others for four, two more than each may hold, plus 12 pixels for the
// frame.
QHBoxLayout* dateRow(QLineEdit* day, QLineEdit* month, QLineEdit* year)
{
    auto* row = new QHBoxLayout;
    day->setMaxLength(2);
    month->setMaxLength(2);
    year->setMaxLength(4);
    for (QLineEdit* e : {day, month, year}) {
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(e == year ? QStringLiteral("000000")
                                                                      : QStringLiteral("0000")) +
                         12);
        row->addWidget(e);
    }
    row->addStretch();
    return row;
}

// The items are added in list order, so reordering the captions changes which choice an index
// stands for.
TRadioGroup* radio(QWidget* parent, std::initializer_list<const char*> items)
{
    auto* r = new TRadioGroup(parent);
    for (const char* item : items)
        r->AddItem(QString::fromUtf8(item));
    return r;
}

} // namespace

TRepoDlg::TRepoDlg(QWidget* owner) : TDlg(owner)
{
    // The cast gives null both when nothing is registered under the type and when the prototype is
    // of another class. The check comes before any control is made, so the dialog never exists
    // without its order prototype.
    pRepoOrder = dynamic_cast<TRepoOrder*>(TItemReg::FindProto(TRepoOrder::kObjType));
    if (!pRepoOrder)
        throw Exception("NULL pRepoOrder in TRepoDlg constructor");
    setObjectName(QStringLiteral("RepoDlg"));
    QWidget* p = Panel2;
    Instrument = new QLabel(p);
    Instrument->setAlignment(Qt::AlignCenter);
    Instrument->setFrameShape(QFrame::Panel);
    QFont bold = Instrument->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    Instrument->setFont(bold);
    L_Firm = label(p);
    Firm = new QComboBox(p);
    L_TrdAcc = label(p);
    TrdAcc = new QComboBox(p);

    OpeningBox = new QGroupBox(p);
    Direction = radio(OpeningBox, {"Пок.", "Прод."});
    L_OpenPrice = label(OpeningBox);
    OpenPrice = edit(OpeningBox, "OpenPrice");
    L_Quantity = label(OpeningBox);
    Quantity = edit(OpeningBox, "Quantity");
    L_OpenVolume = label(OpeningBox);
    VolContr = edit(OpeningBox, "VolContr");
    // Read-only rather than disabled: the user cannot change the volume but can still select and
    // copy it.
    VolContr->setReadOnly(true);
    // Two names for one label: a caption or visibility set through either pointer shows in both.
    L_VolContr = L_OpenVolume;
    L_OpeningYield = label(OpeningBox);
    OpeningYield = edit(OpeningBox, "OpeningYield");
    OpeningYield->setReadOnly(true);
    // The label and its edit are hidden together. They keep their place in the grid below, where
    // hidden widgets take no room.
    L_OpeningYield->hide();
    OpeningYield->hide();
    CurrGrp = radio(OpeningBox, {"Тенге", "Валюта торгов"});
    // Preselects the first currency and locks the choice for the user; the bindings at the end
    // still include this group.
    CurrGrp->SetItemIndex(0);
    CurrGrp->setEnabled(false);

    ClosingBox = new QGroupBox(p);
    MyDirection = radio(ClosingBox, {"Пок.", "Прод."});
    // Disabled, so the closing direction cannot be clicked, and it has no handler or binding here.
    MyDirection->setEnabled(false);
    L_ClosePrice = label(ClosingBox);
    ClosePrice = edit(ClosingBox, "ClosePrice");
    L_CloseDate = label(ClosingBox);
    Day = edit(ClosingBox, "Day");
    Month = edit(ClosingBox, "Month");
    Year = edit(ClosingBox, "Year");
    L_CloseVolume = label(ClosingBox);
    CloseVolume = edit(ClosingBox, "CloseVolume");
    CloseVolume->setReadOnly(true);
    L_Yield = label(ClosingBox);
    Yield = edit(ClosingBox, "Yield");
    Yield->setReadOnly(true);

    L_RepoTax = label(p);
    RepoTax = edit(p, "RepoTax");
    L_RiskLevel = label(p);
    RiskLevel = edit(p, "RiskLevel");
    // Has no label and is never shown by this constructor, but both records bind to it and its
    // changes run SupportKoeffChange().
    SupportKoeff = edit(p, "SupportKoeff");
    SupportKoeff->hide();
    L_MarktPrice = label(p);
    // Passing false creates the edit disabled: it displays a value the user can neither change nor
    // focus.
    MarktPrice = edit(p, "MarktPrice", false);
    L_OpnPrice = label(p);
    OpnPrice = edit(p, "OpnPrice", false);
    L_ClsPrice = label(p);
    ClsPrice = edit(p, "ClsPrice", false);
    L_RealRepoTax = label(p);
    RealRepoTax = edit(p, "RealRepoTax", false);
    L_RepoInterval = label(p);
    RepoInterval = edit(p, "RepoInterval");
    Label44 = label(p, " Индекс. номин. стоимость:");
    IndNom = edit(p, "IndNom", false);

    ZalogBox = new QGroupBox(QString::fromUtf8("Объект авторепо"), p);
    Nins = new QComboBox(ZalogBox);
    MarketPrice = edit(ZalogBox, "MarketPrice", false);
    ZalogCnt = edit(ZalogBox, "ZalogCnt", false);
    CanChange = new QCheckBox(QString::fromUtf8("Разрешена замена бумаг"), p);
    Fiz = edit(p, "Fiz");
    Ord = edit(p, "Ord");
    // Both start as "0" instead of empty, so a number is there even if nothing fills these hidden
    // edits.
    for (QLineEdit* e : {Fiz, Ord}) {
        e->setText(QStringLiteral("0"));
        e->hide();
    }
    MO = radio(p, {"not MO", "MO"});
    MO->hide();
    // These hidden edits hold the deal's opening date, opening price and KredCnt. Only the deal
    // binding uses them.
    DayOp = edit(p, "DayOp");
    MonthOp = edit(p, "MonthOp");
    YearOp = edit(p, "YearOp");
    RepoOpenPrice = edit(p, "RepoOpenPrice");
    KCnt = edit(p, "KCnt");
    for (QLineEdit* e : {DayOp, MonthOp, YearOp, RepoOpenPrice, KCnt})
        e->hide();
    // Points to the shared confirmation dialog, which is not created or owned here.
    ConfBox = &TConfOrdDlg::Instance();

    // edit() already names the line edits; the combo boxes, radio groups and the check box get
    // their object names here.
    for (auto [w, name] : {std::pair<QWidget*, const char*>{Firm, "Firm"}, {TrdAcc, "TrdAcc"}, {Nins, "Nins"},
                           {Direction, "Direction"}, {MyDirection, "MyDirection"}, {CurrGrp, "CurrGrp"},
                           {CanChange, "CanChange"}})
        w->setObjectName(QLatin1String(name));

    // ---- layout ----
    auto* top = new QGridLayout;
    top->addWidget(Instrument, 0, 0, 1, 4);
    top->addWidget(L_Firm, 1, 0);
    top->addWidget(Firm, 1, 1);
    top->addWidget(L_TrdAcc, 1, 2);
    top->addWidget(TrdAcc, 1, 3);

    auto* open = new QGridLayout(OpeningBox);
    // The radio group spans the four rows of prices and volumes beside it; CurrGrp then takes row
    // 4 across all three columns.
    open->addWidget(Direction, 0, 0, 4, 1);
    open->addWidget(L_OpenPrice, 0, 1);
    open->addWidget(OpenPrice, 0, 2);
    open->addWidget(L_Quantity, 1, 1);
    open->addWidget(Quantity, 1, 2);
    open->addWidget(L_OpenVolume, 2, 1);
    open->addWidget(VolContr, 2, 2);
    open->addWidget(L_OpeningYield, 3, 1);
    open->addWidget(OpeningYield, 3, 2);
    open->addWidget(CurrGrp, 4, 0, 1, 3);

    auto* close = new QGridLayout(ClosingBox);
    close->addWidget(MyDirection, 0, 0, 4, 1);
    close->addWidget(L_ClosePrice, 0, 1);
    close->addWidget(ClosePrice, 0, 2);
    close->addWidget(L_CloseDate, 1, 1);
    close->addLayout(dateRow(Day, Month, Year), 1, 2);
    close->addWidget(L_CloseVolume, 2, 1);
    close->addWidget(CloseVolume, 2, 2);
    close->addWidget(L_Yield, 3, 1);
    close->addWidget(Yield, 3, 2);

    // Makes room for an amount such as "000 000 000.00" with its blanks. This is a minimum, so the
    // edits can still grow with the dialog.
    for (QLineEdit* e : {OpenPrice, Quantity, VolContr, OpeningYield, ClosePrice, CloseVolume, Yield})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000 000 000.00")) + 12);
    auto* legs = new QHBoxLayout;
    legs->addWidget(OpeningBox);
    legs->addWidget(ClosingBox);

    auto* repo = new QGridLayout;
    int row = 0;
    // The label uses row before the edit's row++ moves it on, so both land in the same row. The
    // three pairs fill rows 0 to 2 and leave row at 3.
    for (auto [l, e] : {std::pair{L_RepoTax, RepoTax}, {L_RiskLevel, RiskLevel}, {L_RepoInterval, RepoInterval}}) {
        repo->addWidget(l, row, 0);
        repo->addWidget(e, row++, 1);
    }
    // Starts again at the top for the right-hand columns 2 and 3. Four pairs leave row at 4, which
    // puts Label44 and IndNom below both blocks; a pair added here moves them down by itself.
    row = 0;
    for (auto [l, e] : {std::pair{L_MarktPrice, MarktPrice}, {L_OpnPrice, OpnPrice}, {L_ClsPrice, ClsPrice},
                        {L_RealRepoTax, RealRepoTax}}) {
        repo->addWidget(l, row, 2);
        repo->addWidget(e, row++, 3);
    }
    repo->addWidget(Label44, row, 0);
    repo->addWidget(IndNom, row, 1);

    auto* zalog = new QGridLayout(ZalogBox);
    zalog->addWidget(label(ZalogBox, "Инструмент:"), 0, 0);
    zalog->addWidget(Nins, 0, 1);
    zalog->addWidget(label(ZalogBox, "Грязная цена, % (с дисконтом):"), 1, 0);
    zalog->addWidget(MarketPrice, 1, 1);
    zalog->addWidget(label(ZalogBox, "Количество:"), 2, 0);
    zalog->addWidget(ZalogCnt, 2, 1);

    // Given p as parent, this becomes the panel's layout. The layouts added to it had no parent
    // until now and are owned by it from here on.
    auto* all = new QVBoxLayout(p);
    all->addLayout(top);
    all->addLayout(legs);
    all->addLayout(repo);
    all->addWidget(ZalogBox);
    all->addWidget(CanChange);

    // ---- handlers ----
    connect(Direction->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { DirectionClick(); });
    connect(CurrGrp->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { CurrGrpClick(); });
    // textChanged fires for typed and for programmed changes alike, so a value written by a
    // binding or by another handler runs these handlers too. A handler that sets one of these
    // edits has to allow for being entered again.
    connect(OpenPrice, &QLineEdit::textChanged, this, [this] { OpenPriceChange(); });
    // The rate shares the handler of the opening price, so a change of either starts the same
    // recalculation.
    connect(RepoTax, &QLineEdit::textChanged, this, [this] { OpenPriceChange(); });
    connect(ClosePrice, &QLineEdit::textChanged, this, [this] { ClosePriceChange(); });
    connect(Quantity, &QLineEdit::textChanged, this, [this] { QuantityChange(); });
    connect(Nins, &QComboBox::currentIndexChanged, this, [this] { NinsChange(); });
    // The hidden opening date is watched like the closing date. DateChange() is told which edit
    // changed, DateExit() is not.
    for (QLineEdit* e : {Day, Month, Year, DayOp, MonthOp, YearOp}) {
        connect(e, &QLineEdit::textChanged, this, [this, e] { DateChange(e); });
        connect(e, &QLineEdit::editingFinished, this, [this] { DateExit(); });
    }
    // Only a term the user types moves the close date: a term computed from
    // the date must not move it again.
    connect(RepoInterval, &QLineEdit::textEdited, this, [this] { RepoIntervalChange(); });
    connect(SupportKoeff, &QLineEdit::textChanged, this, [this] { SupportKoeffChange(); });
    connect(Quantity, &QLineEdit::editingFinished, this, [this] { QuantityExit(); });
    // The init captures copy the structured bindings into ordinary variables, since a plain
    // capture of them is not allowed before C++20. Only RepoTax passes true for minus.
    for (auto [e, minus] : {std::pair{OpenPrice, false}, {ClosePrice, false}, {RiskLevel, false}, {RepoTax, true}})
        connect(e, &QLineEdit::editingFinished, this, [this, e = e, minus = minus] { NumberExit(e, minus); });
    WatchEntering();

    // The repo order's options, and the repo deal's in the same controls,
    // in option order: the change handlers see the fields arrive as before.
    for (auto [field, widgets] : std::initializer_list<std::pair<TOptionBinding::TFieldOf, std::vector<QWidget*>>>{
             {&TRepoOrder::Direction, {Direction}}, {&TRepoOrder::FPrice, {OpenPrice}},
             {&TRepoOrder::Quantity, {Quantity}}, {&TRepoOrder::Fiz, {Fiz}}, {&TRepoOrder::Ord, {Ord}},
             {&TRepoOrder::VolContr, {VolContr}}, {&TRepoOrder::MO, {MO}}, {&TRepoOrder::ClosePrice, {ClosePrice}},
             {&TRepoOrder::CloseDate, {Day, Month, Year}}, {&TRepoOrder::CurrencyGroup, {CurrGrp}},
             {&TRepoOrder::ZalogCnt, {ZalogCnt}}, {&TRepoOrder::SupportKoeff, {SupportKoeff}},
             {&TRepoOrder::RiskLevel, {RiskLevel}}, {&TRepoOrder::RepoTax, {RepoTax}},
             {&TRepoOrder::CloseVolume, {CloseVolume}}})
        FOrderBinding.Bind(field, widgets);
    // A date goes to three edits, listed as day, month and year. Fiz, Ord, MO and ZalogCnt belong
    // to the order binding alone; KCnt, CanChange, RepoOpenPrice and the opening date belong to
    // this one.
    for (auto [field, widgets] : std::initializer_list<std::pair<TOptionBinding::TFieldOf, std::vector<QWidget*>>>{
             {&TRepoDeal::Direction, {Direction}}, {&TRepoDeal::FPrice, {OpenPrice}},
             {&TRepoDeal::Quantity, {Quantity}}, {&TRepoDeal::VolContr, {VolContr}},
             {&TRepoDeal::ClosePrice, {ClosePrice}}, {&TRepoDeal::CloseDate, {Day, Month, Year}},
             {&TRepoDeal::CurrGroup, {CurrGrp}}, {&TRepoDeal::KredCnt, {KCnt}},
             {&TRepoDeal::CanChangeFlag, {CanChange}}, {&TRepoDeal::RepoOpenPrice, {RepoOpenPrice}},
             {&TRepoDeal::RepoOpenDate, {DayOp, MonthOp, YearOp}}, {&TRepoDeal::SupportKoeff, {SupportKoeff}},
             {&TRepoDeal::RiskLevel, {RiskLevel}}, {&TRepoDeal::RepoTax, {RepoTax}},
             {&TRepoDeal::CloseVolume, {CloseVolume}}})
        FDealBinding.Bind(field, widgets);
}

// Nothing is deleted by hand: the controls are Qt descendants of Panel2 and go with it.
TRepoDlg::~TRepoDlg() = default;
