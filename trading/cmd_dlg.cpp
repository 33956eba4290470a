/*
 * Runs a modal form that creates one timed command or changes an existing one, then sends it as a
 * request. Item decides the mode: Run sets it to an existing command, and a null Item means a new
 * one. Open fills the controls from a registered prototype of the matching class, and the click
 * handlers keep ObjID, ActionCode and the shown fields in step with the chosen kind, tree object
 * and action. OKClick checks the entry and closes the form with 1. ShowModal then hands over to
 * SendNew or SendEdited, which read the controls after the form has closed.
 */
#include "trading/cmd_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/model/item_group.h"
#include "core/log/msgbox.h"
#include "core/options/option_text.h"
#include "ui/common/radio_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/request.h"
#include "core/model/session_values.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Text is the number of the caption passed to Str, Code the value kept in TCommand::Action. A row
// of the Action list is an index into one of these tables, so the list must stay unsorted and in
// table order.
struct TActionEntry {
    int Text;
    uint8_t Code;
};

// The action lists in their list order.
const std::vector<TActionEntry> kInstrActions = {
    {589, 3}, {590, 27}, {588, 18}, {591, 13}, {593, 5},  {592, 21}, {587, 1},  {599, 7},
    {594, 6}, {597, 24}, {598, 32}, {630, 43}, {684, 45}, {685, 46}, {595, 47},
};
const std::vector<TActionEntry> kCommonActions = {
    {615, 15}, {616, 16}, {617, 17}, {618, 30}, {619, 31}, {620, 33}, {623, 35}, {625, 38},
    {624, 39}, {626, 36}, {621, 37}, {627, 40}, {628, 41}, {629, 42}, {631, 44},
};
const std::vector<TActionEntry> kMarketActions = {{596, 29}};

// Sector and instrument commands share one table. FillActions, Open and Prepare must all go
// through here with the same kind, or a row would be turned into another table's code.
const std::vector<TActionEntry>& ActionsOf(int kind)
{
    if (kind == TCmdDlg::kCommon)
        return kCommonActions;
    if (kind == TCmdDlg::kMarket)
        return kMarketActions;
    return kInstrActions;
}

// Tree nodes carry their TItem pointer under this role as an integer. A node without it reads back
// as 0, hence as a null pointer, which marks it as not selectable.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kStructureWndType = 3; // markets 1, sectors 2, groups 3

// Program texts are in code page 1251 and Qt's are Unicode, so strings are converted on the way in
// and out of the controls.
QString CmdDlgQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }
QString CmdDlgQS(int text) { return CmdDlgQ(Str(text)); }
std::string CmdDlgText(const QLineEdit* e) { return codepage::ToCp1251(e->text()).c_str(); }

// A whole number of the edit: digits only, at most five of them.
bool ReadNumber(const QLineEdit* edit, int& value)
{
    // Surrounding blanks are dropped, so " 07 " gives 7. On refusal value keeps what it had, so
    // callers must test the result first. Five digits at most also keeps toInt far from overflow.
    const QString text = edit->text().trimmed();
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (QChar c : text)
        if (!c.isDigit())
            return false;
    value = text.toInt();
    return true;
}

int32_t PackedDate(const QLineEdit* d, const QLineEdit* m, const QLineEdit* y)
{
    // Year sits above bit 16, month in bits 8 to 15, day in the low byte: 15.3.2024 gives 2024 *
    // 65536 + 3 * 256 + 15 = 132645647. Open unpacks the session's trade date by the same layout.
    return (LenientInt(CmdDlgText(y)) << 16) | (LenientInt(CmdDlgText(m)) << 8) | LenientInt(CmdDlgText(d));
}

} // namespace

TCmdDlg::TCmdDlg(QWidget* owner) : TDlg(owner)
{
    const char* missing[] = {"NULL InstrCmd in TCmdDlg constructor", "NULL SectorCmd in TCmdDlg constructor",
                             "NULL MarketCmd in TCmdDlg constructor"};
    // Same order as the messages above and as FProtos: 0 instrument, 1 sector, 2 market. Open and
    // Rebuild pick a prototype by these positions.
    const int16_t types[] = {TInstrCmd::kObjType, TSectorCmd::kObjType, TMarketCmd::kObjType};
    for (int i = 0; i < 3; ++i) {
        // The cast also turns away a registered prototype that is not a TCommand, so the rest of
        // the class can use the three pointers without a check.
        FProtos[i] = dynamic_cast<TCommand*>(TItemReg::FindProto(types[i]));
        if (!FProtos[i])
            throw Exception(missing[i]);
    }
    setObjectName(QStringLiteral("CmdDlg"));

    ObjType = new TRadioGroup(Panel2);
    TreeView1 = new QTreeWidget(Panel2);
    TreeView1->setHeaderHidden(true);
    Action = new QListWidget(Panel2);
    Type = new TRadioGroup(Panel2);
    Hours = new QLineEdit(Panel2);
    Minutes = new QLineEdit(Panel2);
    vis = new QCheckBox(QStringLiteral("vis"), Panel2);
    Disabled = new QCheckBox(Panel2);
    CupTrade = new QCheckBox(Panel2);
    DayP = new QLineEdit(Panel2);
    MonthP = new QLineEdit(Panel2);
    YearP = new QLineEdit(Panel2);
    PayLabel = new QLabel(Panel2);
    Percent = new QLineEdit(Panel2);
    PercentLabel = new QLabel(Panel2);
    OrdCnf = new QCheckBox(Panel2);
    MinsCnf = new QLineEdit(Panel2);
    MinsCnfLabel = new QLabel(Panel2);
    CD = new TRadioGroup(Panel2);
    for (const char* item : {"НЕТ", "ГЦБ", "НЦБ"})
        CD->AddItem(QString::fromUtf8(item));
    TradeOrders = new TRadioGroup(Panel2);
    TradeOrders->AddItem(QString());
    TradeOrders->AddItem(QString());
    Negative = new QCheckBox(Panel2);
    frMin_Edit = new QLineEdit(Panel2);
    frMinLabel = new QLabel(QStringLiteral("Интервал случ. закрытия"), Panel2);
    // Every command class shows the same options; the object, the action
    // and the auction type the dialog fills itself (FillCommand).
    for (auto [field, widgets] : std::initializer_list<std::pair<TOptionBinding::TFieldOf, std::vector<QWidget*>>>{
             {&TCommand::Time, {Hours, Minutes}}, {&TCommand::Vis, {vis}}, {&TCommand::DisabledFlag, {Disabled}},
             {&TCommand::CupTrade, {CupTrade}}, {&TCommand::PayDate, {DayP, MonthP, YearP}},
             {&TCommand::Percent, {Percent}}, {&TCommand::OrdCnf, {OrdCnf}}, {&TCommand::MinsCnf, {MinsCnf}},
             {&TCommand::CD, {CD}}, {&TCommand::TradeOrders, {TradeOrders}}, {&TCommand::Negative, {Negative}},
             {&TCommand::FrMin, {frMin_Edit}}})
        FBinding.Bind(field, widgets);
    // The button index doubles as the kind, see Kind(), so the buttons must keep the order of the
    // kind constants. Texts stay empty until SetCaptions runs in Open.
    for (int i = 0; i < 4; ++i)
        ObjType->AddItem(QString());
    for (int i = 0; i < 3; ++i)
        Type->AddItem(QString()); // 18, 19, 20

    auto* grid = new QGridLayout(Panel2);
    grid->addWidget(ObjType, 0, 0);
    grid->addWidget(TreeView1, 1, 0, 4, 1);
    grid->addWidget(Action, 0, 1, 3, 1);
    auto* time = new QHBoxLayout;
    time->addWidget(Hours);
    time->addWidget(Minutes);
    grid->addLayout(time, 3, 1);
    grid->addWidget(Disabled, 4, 1);
    grid->addWidget(vis, 5, 1);
    grid->addWidget(TradeOrders, 6, 1);
    grid->addWidget(Negative, 7, 1);
    grid->addWidget(frMinLabel, 8, 1);
    grid->addWidget(frMin_Edit, 9, 1);
    grid->addWidget(Type, 0, 2);
    grid->addWidget(CupTrade, 1, 2);
    grid->addWidget(PayLabel, 2, 2);
    auto* pay = new QHBoxLayout;
    for (QLineEdit* e : {DayP, MonthP, YearP})
        pay->addWidget(e);
    grid->addLayout(pay, 3, 2);
    grid->addWidget(PercentLabel, 4, 2);
    grid->addWidget(Percent, 5, 2);
    grid->addWidget(OrdCnf, 6, 2);
    grid->addWidget(MinsCnfLabel, 7, 2);
    grid->addWidget(MinsCnf, 8, 2);
    grid->addWidget(CD, 9, 2);

    // OK validates first and keeps the dialog open on a fault.
    disconnect(Button1, nullptr, this, nullptr);
    connect(Button1, &QPushButton::clicked, this, [this] { OKClick(); });
    // These are click signals, which Qt does not emit for setChecked or setCurrentRow. Open can
    // therefore preset the controls without setting off the handlers.
    connect(ObjType->findChild<QButtonGroup*>(), &QButtonGroup::idClicked, this, [this] { ObjTypeClick(); });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
    connect(Action, &QListWidget::itemClicked, this, [this] { ActionClick(); });
    connect(CupTrade, &QCheckBox::clicked, this, [this] { CupTradeClick(); });
    connect(OrdCnf, &QCheckBox::clicked, this, [this] { OrdCnfClick(); });
}

int TCmdDlg::Run(TCommand* command)
{
    // Item is set just for the length of the call. Clearing it afterwards makes a later direct
    // ShowModal start a new command instead of editing the old one.
    Item = command;
    const int result = ShowModal();
    Item = nullptr;
    return result;
}

int TCmdDlg::Kind() const { return ObjType->ItemIndex(); }

void TCmdDlg::ShowCommand(const TCommand& command)
{
    // The binding covers the plain options. The three values below have no bound control and live
    // in the dialog's own fields until FillCommand writes them back.
    FBinding.ToControls(command);
    ObjID = command.ObjID;
    ActionCode = command.Action;
    AucType = command.AucType;
}

bool TCmdDlg::FillCommand(TCommand& command)
{
    // On an unreadable control the user is told and false comes back before the object, action and
    // auction type are written. A caller that gets false must not send the command.
    TOptionBinding::TFault unread;
    if (!FBinding.FromControls(command, unread)) {
        unread.Tell();
        return false;
    }
    command.ObjID = ObjID;
    command.Action = ActionCode;
    command.AucType = AucType;
    return true;
}

// ---- opening -------------------------------------------------------------------

void TCmdDlg::Open()
{
    auto* record = dynamic_cast<TCommand*>(Item);
    // A new command starts as a sector command.
    int kind = kSector;
    if (record) {
        // Instrument and common commands are the same class; an ObjID of 0 is what tells a common
        // one apart. Prepare writes that 0.
        if (record->ObjType() == TInstrCmd::kObjType)
            kind = record->ObjID != 0 ? kInstrument : kCommon;
        else if (record->ObjType() == TMarketCmd::kObjType)
            kind = kMarket;
    }
    ObjType->SetItemIndex(kind);
    // Common commands fall to index 0 as well, since they use the instrument prototype.
    TCommand* proto = FProtos[kind == kSector ? 1 : kind == kMarket ? 2 : 0];
    proto->Assign(record);
    // When editing, this is where ObjID and ActionCode get their values. The tree and the action
    // list stay disabled then, so Prepare does not run and the record keeps its object and action.
    ShowCommand(*proto);

    FillActions(kind);
    FProto = proto;
    FillTree(kind);

    if (record) {
        const bool conf = OrdCnf->isChecked();
        MinsCnf->setHidden(!conf);
        MinsCnfLabel->setHidden(!conf);
        // The stored 255 for "no type" becomes -1 here and falls outside 18 to 20, so no button is
        // chosen further down.
        const auto auction = static_cast<int8_t>(record->AucType);
        ShowAuction(auction >= 18 && auction <= 20);
        ShowFrMin(record->Action == 32);
        const auto& actions = ActionsOf(kind);
        // Looks up the row whose code the record holds: for an instrument command, code 18 stands
        // at row 2. A code missing from the table leaves no row chosen, and OKClick then refuses.
        Action->setCurrentRow(-1);
        for (size_t i = 0; i < actions.size(); ++i)
            if (actions[i].Code == record->Action)
                Action->setCurrentRow(static_cast<int>(i));
        // Pads a single digit, so 9:5 is shown as 09 and 05.
        for (QLineEdit* e : {Hours, Minutes})
            if (e->text().size() == 1)
                e->setText(QLatin1Char('0') + e->text());
        // Has to follow ShowAuction, which clears the choice. Type 19 selects button 1.
        Type->SetItemIndex(auction >= 18 && auction <= 20 ? auction - 18 : -1);
    } else {
        // A new command must be given its time by hand: OKClick refuses empty hours or minutes.
        Hours->clear();
        Minutes->clear();
        // The payment date is preset to the trading day. With no trading day set, the fields keep
        // what the prototype put there.
        if (Session().PackedTradeDate != 0) {
            DayP->setText(QString::number(Session().PackedTradeDate & 0xFF));
            MonthP->setText(QString::number((Session().PackedTradeDate >> 8) & 0xFF));
            YearP->setText(QString::number(Session().PackedTradeDate >> 16));
        }
        ShowAuction(false);
        ShowFrMin(false);
    }
    SetCaptions();

    // The action list waits for an object to be picked in the tree. For an existing record the
    // tree is disabled too, so the list stays locked.
    Action->setEnabled(false);
    ObjType->setEnabled(!record);
    TreeView1->setEnabled(!record);
    // Other users can look at the command but not alter its fields.
    const bool admin = IsRootOrOperUser();
    for (QWidget* w : std::initializer_list<QWidget*>{Hours, Minutes, vis, Disabled, CupTrade, DayP, MonthP,
                                                      YearP, Percent, OrdCnf, MinsCnf, CD, TradeOrders,
                                                      Negative, frMin_Edit, Type})
        w->setEnabled(admin);
    if (!admin) {
        ObjType->setEnabled(false);
        TreeView1->setEnabled(false);
    }
}

void TCmdDlg::SetCaptions()
{
    setWindowTitle(CmdDlgQS(68));
    ObjType->setTitle(CmdDlgQS(419));
    const QString kinds[] = {CmdDlgQS(49), CmdDlgQS(51), QString::fromUtf8("Общие"), QString::fromUtf8("Рынок")};
    // The children come back in the order they were added, which lets a button's position select
    // its caption. Type and TradeOrders work the same way, with consecutive text numbers from 479
    // and from 486.
    const auto buttons = ObjType->findChildren<QAbstractButton*>();
    for (int i = 0; i < 4 && i < buttons.size(); ++i)
        buttons[i]->setText(kinds[i]);
    Type->setTitle(CmdDlgQS(478));
    const auto types = Type->findChildren<QAbstractButton*>();
    for (int i = 0; i < types.size(); ++i)
        types[i]->setText(CmdDlgQS(479 + i));
    Disabled->setText(CmdDlgQS(257));
    CupTrade->setText(CmdDlgQS(482));
    PayLabel->setText(CmdDlgQS(483));
    PercentLabel->setText(CmdDlgQS(484));
    OrdCnf->setText(CmdDlgQS(23));
    MinsCnfLabel->setText(CmdDlgQS(26));
    Negative->setText(CmdDlgQS(27));
    TradeOrders->setTitle(CmdDlgQS(485));
    const auto orders = TradeOrders->findChildren<QAbstractButton*>();
    for (int i = 0; i < orders.size(); ++i)
        orders[i]->setText(CmdDlgQS(486 + i));
}

void TCmdDlg::FillActions(int kind)
{
    Action->clear();
    for (const TActionEntry& a : ActionsOf(kind))
        Action->addItem(CmdDlgQS(a.Text));
}

void TCmdDlg::Rebuild(int kind)
{
    FillActions(kind);
    TCommand* proto = FProtos[kind == kSector ? 1 : kind == kMarket ? 2 : 0];
    // What was typed carries over to the other kind's command.
    if (FProto && FProto != proto && FillCommand(*FProto))
        proto->Assign(FProto);
    FProto = proto;
    FillTree(kind);
}

// ---- the tree ------------------------------------------------------------------

void TCmdDlg::FillTree(int kind)
{
    TreeView1->clear();
    if (kind == kCommon)
        return;
    // The window type wanted as selectable nodes: 1 markets, 2 sectors, 4 instruments. Common
    // commands have no object, so their tree stays empty.
    const uint8_t target = kind == kMarket ? 1 : kind == kSector ? 2 : 4;
    auto node = [](TItem* item, bool selectable) {
        auto* n = new QTreeWidgetItem(QStringList(CmdDlgQ(item->Name())));
        if (selectable)
            n->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(item)));
        return n;
    };
    // Walks the child groups of a structure record down to the target kind.
    std::function<void(TItem*, QTreeWidgetItem*)> walk = [&](TItem* owner, QTreeWidgetItem* parent) {
        // Recursion goes strictly from a lower window type to a higher one, so it cannot loop back
        // to an owner. For instruments (4) it passes through sectors (2) and groups (3), which
        // appear as plain nodes; a target node is a leaf.
        for (int g = 0; g < owner->ChildGroupCount(); ++g) {
            TItemGroup* group = owner->ChildGroup(g);
            for (int i = 0; group && i < group->GetCount(); ++i) {
                TItem* item = group->Item(i);
                const uint8_t type = item->WndType();
                if (type == target) {
                    parent->addChild(node(item, true));
                } else if (type > owner->WndType() && type <= kStructureWndType && type < target) {
                    QTreeWidgetItem* n = node(item, false);
                    parent->addChild(n);
                    walk(item, n);
                }
            }
        }
    };
    TItemGroup* markets = TItemGroup::Find(2);
    for (int i = 0; markets && i < markets->GetCount(); ++i) {
        TItem* market = markets->Item(i);
        // Markets are the roots for all kinds that have a tree, but can be chosen only for a
        // market command.
        QTreeWidgetItem* root = node(market, kind == kMarket);
        TreeView1->addTopLevelItem(root);
        if (kind != kMarket)
            walk(market, root);
    }

    if (auto* record = dynamic_cast<TCommand*>(Item)) {
        // Only the record's own object stays selectable.
        QTreeWidgetItem* own = nullptr;
        // Nodes are gathered first and removed after the walk, so the iterator does not run over
        // deleted items. A node with children is kept and merely loses its pointer, because
        // deleting it would take its subtree along.
        std::vector<QTreeWidgetItem*> others;
        for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
            auto* object = reinterpret_cast<TItem*>((*it)->data(0, kObjectRole).value<quintptr>());
            if (!object)
                continue;
            if (!own && object->ID() == record->ObjID)
                own = *it;
            else
                others.push_back(*it);
        }
        for (QTreeWidgetItem* n : others)
            if (n->childCount() == 0)
                delete n;
            else
                n->setData(0, kObjectRole, QVariant());
        if (own) {
            TreeView1->expandAll();
            // Making it current is what lets SelectedObject, and with it the check in OKClick,
            // find the record's object.
            TreeView1->setCurrentItem(own);
        }
    } else {
        TreeView1->collapseAll();
        // For market commands this already selects a valid object; for sectors and instruments it
        // lands on a plain market node, so the user still has to pick.
        if (TreeView1->topLevelItemCount() > 0)
            TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    }
}

TItem* TCmdDlg::SelectedObject() const
{
    // Null both when nothing is current and when the current node is there just for structure.
    QTreeWidgetItem* current = TreeView1->currentItem();
    return current ? reinterpret_cast<TItem*>(current->data(0, kObjectRole).value<quintptr>()) : nullptr;
}

// ---- events --------------------------------------------------------------------

void TCmdDlg::ShowAuction(bool shown)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Type, CupTrade, DayP, MonthP, YearP, PayLabel, Percent,
                                                      PercentLabel, OrdCnf, MinsCnf, MinsCnfLabel, CD})
        w->setHidden(!shown);
    // Each call drops the chosen auction type, even when the group stays visible. Callers that
    // want one must set it afterwards.
    Type->SetItemIndex(-1);
    setFixedWidth(shown ? 798 : 488);
}

void TCmdDlg::ShowFrMin(bool shown)
{
    frMin_Edit->setHidden(!shown);
    frMinLabel->setHidden(!shown);
}

void TCmdDlg::ObjTypeClick()
{
    ShowAuction(false);
    const int kind = Kind();
    Rebuild(kind);
    // A common command needs no object and a market one has its first market preselected, so their
    // actions open at once. The other two kinds wait for TreeView1Click.
    Action->setEnabled(kind == kCommon || kind == kMarket);
}

void TCmdDlg::TreeView1Click()
{
    if (TreeView1->topLevelItemCount() > 0)
        Action->setEnabled(SelectedObject() != nullptr);
}

void TCmdDlg::Prepare()
{
    FProto->SetGID(TCommand::kGID);
    TItem* object = SelectedObject();
    // Takes the object and action from the tree and list into the dialog's fields, where
    // FillCommand and SameAsDialog read them. It must run before either of them for a new command.
    ObjID = Kind() == kCommon || !object ? 0 : object->ID();
    const auto& actions = ActionsOf(Kind());
    const int row = Action->currentRow();
    // Row 1 of the instrument table gives code 27; no row gives 0.
    ActionCode = row >= 0 && row < static_cast<int>(actions.size()) ? actions[row].Code : 0;
}

void TCmdDlg::ActionClick()
{
    Prepare();
    const uint8_t code = ActionCode;
    // These actions need the auction fields, so the form widens to show them.
    ShowAuction(code == 13 || code == 18 || code == 25 || code == 26);
    ShowFrMin(code == 32);
    if (code == 32)
        Type->SetItemIndex(0);
}

void TCmdDlg::CupTradeClick()
{
    if (CupTrade->isChecked()) {
        // Button 1 stands for auction type 19. It is forced and locked while the box is checked;
        // unchecking frees the group but leaves the choice.
        Type->SetItemIndex(1);
        Type->setEnabled(false);
    } else {
        Type->setEnabled(true);
    }
}

void TCmdDlg::OrdCnfClick()
{
    MinsCnf->setHidden(!OrdCnf->isChecked());
    MinsCnfLabel->setHidden(!OrdCnf->isChecked());
}

void TCmdDlg::SetAucTypeFromType()
{
    const int index = Type->ItemIndex();
    // Buttons 0 to 2 become 18 to 20, and 255 means none chosen.
    AucType = index >= 0 && index <= 2 ? static_cast<uint8_t>(18 + index) : 255;
}

// ---- OK ------------------------------------------------------------------------

bool TCmdDlg::Fault(int text, QWidget* focus, bool select)
{
    MsgBox(Str(text), "", MB_OK);
    focus->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit && select)
        edit->selectAll();
    return false;
}

void TCmdDlg::OKClick()
{
    FNothingToSend = false;
    // With no current node there is nothing to command. The form closes with 1 like a normal OK,
    // and the flag keeps ShowModal from sending.
    if (Kind() != kCommon && !TreeView1->currentItem()) {
        FNothingToSend = true;
        done(1);
        return;
    }
    int hours = 0;
    int minutes = 0;
    // The first failed test shows its message, moves the focus and leaves the form open. A hidden
    // Type is not required, and the range tests rely on ReadNumber having succeeded first.
    if (Kind() != kCommon && !SelectedObject())
        Fault(698, TreeView1);
    else if (Action->currentRow() < 0)
        Fault(732, Action);
    else if (!Type->isHidden() && Type->ItemIndex() < 0)
        Fault(733, Type);
    else if (Hours->text().trimmed().isEmpty())
        Fault(734, Hours);
    // A stored time must stay within a day: no sign, no letters, no 75.
    else if (!ReadNumber(Hours, hours) || hours > 23)
        Fault(735, Hours, true);
    else if (Minutes->text().trimmed().isEmpty())
        Fault(736, Minutes);
    else if (!ReadNumber(Minutes, minutes) || minutes > 59)
        Fault(737, Minutes, true);
    else
        done(1);
}

int TCmdDlg::ShowModal()
{
    Open();
    const int result = exec();
    if (result != 1 || FNothingToSend)
        return result;
    if (Item)
        SendEdited();
    else
        SendNew();
    return result;
}

bool TCmdDlg::SameAsDialog(const TCommand& c, bool byVisibility) const
{
    auto equal = [byVisibility](bool same, const QWidget* control) {
        // With byVisibility, a field the user could not see counts as equal whatever it holds.
        // isHidden reports an explicit hide, whereas isVisible would be false for all controls
        // here, as the form has already closed.
        return same || (byVisibility && control->isHidden());
    };
    const auto check = [](const QCheckBox* box) { return static_cast<uint8_t>(box->isChecked() ? 1 : 0); };
    // Time, Vis and FrMin are not compared, so two commands that differ just in their time count
    // as the same.
    return c.ObjID == ObjID && c.Action == ActionCode && equal(c.AucType == AucType, Type) &&
           equal(c.Percent == LenientInt(CmdDlgText(Percent)), Percent) &&
           equal(c.OrdCnf == check(OrdCnf), OrdCnf) && equal(c.CD == CD->ItemIndex(), CD) &&
           equal(c.TradeOrders == TradeOrders->ItemIndex(), TradeOrders) &&
           equal(c.MinsCnf == LenientInt(CmdDlgText(MinsCnf)), MinsCnf) &&
           equal(c.PayDate == PackedDate(DayP, MonthP, YearP), DayP) &&
           equal(c.CupTrade == check(CupTrade), CupTrade) && c.DisabledFlag == check(Disabled) &&
           c.Negative == check(Negative);
}

void TCmdDlg::SendNew()
{
    // The order matters: object, action and auction type must be in the dialog's fields before
    // FillCommand copies them to the prototype and the loop compares them.
    Prepare();
    SetAucTypeFromType();
    if (!FillCommand(*FProto))
        return;
    for (TCommand* command : TCommand::List()) {
        if (!SameAsDialog(*command, true))
            continue;
        // Asked once, at the first match. Any answer but yes drops the new command.
        if (MsgBox(Str(738), W1251("Внимание"), MB_YESNO | MB_ICONWARNING) == IDYES)
            TRequest().ProcCrtAction(FProto, false, false, 0);
        return;
    }
    TRequest().ProcCrtAction(FProto, false, false, 0);
}

void TCmdDlg::SendEdited()
{
    auto* record = static_cast<TCommand*>(Item);
    SetAucTypeFromType();
    // The entry goes into a copy, so the record itself stays untouched, and an unchanged form
    // sends nothing.
    std::unique_ptr<TItem> shown = record->Copy();
    if (!FillCommand(static_cast<TCommand&>(*shown)) || !record->DiffersFrom(*shown))
        return;
    int count = SameAsDialog(*record, false) ? 1 : 0;
    // Unlike in SendNew, hidden fields are compared here too.
    for (TCommand* command : TCommand::List())
        if (SameAsDialog(*command, false))
            ++count;
    if (count == 1 && MsgBox(Str(738), W1251("Внимание"), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // FProto still holds the record as Open assigned it, because the kind cannot be switched while
    // editing. The request thus gets the state before and the state after the change.
    std::unique_ptr<TItem> changed = FProto->Copy();
    FillCommand(static_cast<TCommand&>(*changed));
    TRequest().ProcChgAction(FProto, changed.get(), false, 0, false, false);
}
