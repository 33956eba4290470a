/*
 * Shows arriving text messages and composes new ones in one form. MessageToRead and ComposeWanted
 * store the mode in FShown, FComposing and FPresetType and then enter ShowModal, which fills the
 * widgets through the two bindings, sets up the form for its mode and runs it until it may close.
 * The reply button turns viewing into composing while that loop runs, so the mode is read afresh
 * after each run. Send checks the text, spreads it over the visible field and the hidden part
 * fields, collects the bound widgets into the shared prototype and sends the creation request.
 */
#include "admin/msg_dlg.h"
#include "admin/admin_lists.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "session/request.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/messages/msg_text.h"
#include "security/file_letters.h"
#include "security/remote_file.h"
#include "settings/vars.h"
#include "ui/common/qt_controls.h"
#include "ui/common/radio_group.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace admin;

namespace {

constexpr uint32_t kMessagesGID = 6;
// Item indexes of the Type radio group.
constexpr int8_t kToUser = 0, kToAll = 2;
constexpr int8_t kDepositRates = 3; // the category of the deposit rates reminder

QString S(int id) { return Q(Str(id)); }

// The texts are Windows-1251, as ShowInWidget is given them. Number 5 has no case of its own and
// takes the default.
std::string CannedText(int n)
{
    switch (n) {
    case 1:
        return W1251("Просьба связаться с отделом организации торгов биржи по телефонам: ")
               + Options().TradingDeptPhones;
    case 2:
        return W1251("Вниманию членов биржи! По инструменту  с : до : будет снят преодолимый лимит "
                     "отклонения цены от последней сделки на 30%.");
    case 3:
        return W1251("Вниманию членов биржи! Доводим до Вашего сведения, что согласно правилам осуществления "
                     "операций репо, Вам необходимо закрыть репо обязательства не позднее чем за 10 минут до "
                     "окончания торгов. В случае срыва операции репо, будут налагаться штрафы. Согласно "
                     "правилам, действия по закрытию репо маклером выполняться не будут.");
    case 4:
        return W1251("Вниманию членов биржи категории");
    default:
        return W1251("Вниманию членов биржи! В торговой системе биржи объявляется технический перерыв  с  до");
    }
}

// The registered record is shared: ShowModal resets it before composing, and Send fills it and
// sends it.
TSentMsg& Prototype()
{
    auto* proto = dynamic_cast<TSentMsg*>(TItemReg::FindProto(TSentMsg::kObjType));
    if (!proto)
        throw Exception("NULL SentMsg in TMsgDlg constructor");
    return *proto;
}

// The memo's text as it travels: Windows-1251, CR LF line breaks.
std::string MemoText(const QPlainTextEdit* memo) { return HeldByWidget(memo).Text; }

} // namespace

TMsgDlg::TMsgDlg(QWidget* owner)
    : TDlg(owner),
      L_NickName(new QLabel(Panel2)),
      NickName(new QLineEdit(Panel2)),
      Time(new QLineEdit(Panel2)),
      Type(new TRadioGroup(Panel2)),
      Modal(new QCheckBox(Panel2)),
      Certain(new QCheckBox(Panel2)),
      Text(new QPlainTextEdit(Panel2)),
      Type1(new TRadioGroup(Panel2)),
      btnReply(new QPushButton(Panel2))
{
    setObjectName(QStringLiteral("MsgDlg"));
    setWindowTitle(QStringLiteral("Message Properties"));
    NickName->setObjectName(QStringLiteral("NickName"));
    Text->setObjectName(QStringLiteral("Text"));
    Type->setObjectName(QStringLiteral("Type"));
    Modal->setObjectName(QStringLiteral("Modal"));
    Certain->setObjectName(QStringLiteral("Certain"));
    btnReply->setObjectName(QStringLiteral("btnReply"));
    NickName->setMaxLength(10);
    Time->setReadOnly(true);
    Time->setMaximumWidth(90);
    // The captions are set in SetupCommon each time the form is prepared.
    for (int i = 0; i < 3; ++i)
        Type->AddItem({});
    for (const char* category : {"-", "MM", "Frank", "-", "-", "-", "-", "-"})
        Type1->AddItem(QString::fromLatin1(category));
    Type1->hide(); // nothing shows the category
    // These hidden fields exist so that the further text parts can be bound like any other widget.
    for (QPlainTextEdit*& part : Parts) {
        part = new QPlainTextEdit(Panel2);
        part->hide();
    }
    Text->setMinimumSize(460, 180);

    auto* top = new QHBoxLayout;
    top->addWidget(L_NickName);
    top->addWidget(NickName);
    top->addStretch();
    top->addWidget(Time);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(Modal);
    boxes->addWidget(Certain);
    boxes->addStretch();
    boxes->addWidget(btnReply);
    auto* middle = new QHBoxLayout;
    middle->addWidget(Type);
    middle->addLayout(boxes);
    auto* layout = new QVBoxLayout(Panel2);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addWidget(Text);

    // The actions count from 0 and the canned texts from 1: Msg[4] is titled "Msg5" and calls
    // MsgClick(5).
    for (int i = 0; i < 5; ++i) {
        Msg[i] = new QAction(QStringLiteral("Msg%1").arg(i + 1), this);
        connect(Msg[i], &QAction::triggered, this, [this, i] { MsgClick(i + 1); });
    }
    connect(btnReply, &QPushButton::clicked, this, &TMsgDlg::btnReplyClick);
    // The group signals both the button going off and the one going on; reacting to the latter
    // alone handles a change once.
    connect(Type->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            TypeClick();
    });

    // The message records' options show in these widgets.
    FMessage.Bind(&TMesg::MsgType, {Type});
    FMessage.Bind(&TMesg::IsModal, {Modal});
    FMessage.Bind({&TMesg::Text, 0}, {Text});
    // Element 0 of the text option is in the visible field, so Parts[0] holds element 1 and
    // Parts[6] element 7.
    for (size_t i = 0; i < 7; ++i)
        FMessage.Bind({&TMesg::Text, i + 1}, {Parts[i]});
    FMessage.Bind(&TMesg::MsgCategory, {Type1});
    FSent.Bind(&TSentMsg::Recipient, {NickName});
    FSent.Bind(&TSentMsg::ToCertain, {Certain});
}

TMsgDlg::~TMsgDlg() = default;

int TMsgDlg::MessageToRead(TRcvdMsg& message)
{
    // The separate window does not wait, so this returns 1 at once, before the user has read the
    // message.
    if (ServerFilesTransfer().inProcess()) {
        ShowSeparately(message);
        return 1;
    }
    // The pointer is kept until ShowModal ends, so the message must live that long.
    FShown = &message;
    FComposing = false;
    FPresetType = message.MsgType;
    return ShowModal();
}

void TMsgDlg::ComposeWanted(int8_t type, const std::string& recipient)
{
    FShown = nullptr;
    FComposing = true;
    FPresetType = type;
    // Has to come before ShowModal, which reads the recipient from this widget. A filled name also
    // becomes read-only there, and only then does the preset type apply.
    NickName->setText(Q(recipient));
    ShowModal();
}

int TMsgDlg::ShowModal()
{
    TMesg* shown = FShown;
    if (FComposing) {
        TSentMsg& proto = Prototype();
        // The name is saved and put into the prototype because FSent.ToControls writes the
        // prototype's recipient back into NickName.
        const std::string recipient = codepage::ToCp1251(NickName->text());
        proto.Assign(nullptr);
        proto.Recipient = recipient;
        shown = &proto;
    }
    FMessage.ToControls(*shown);
    if (FComposing)
        FSent.ToControls(*shown);
    // The binding has put just the first part into the field; the full text replaces it, so this
    // must follow ToControls.
    ShowInWidget(Text, {shown->FullText()});
    if (FComposing)
        SetupComposing();
    else
        SetupViewing(*FShown);
    // Must come after the mode's own setup, because it picks the type by whether NickName is
    // read-only.
    SetupCommon();

    int result = 1;
    // Goes round again only when OK was pressed while composing and Send refused the form. If a
    // reply was begun during exec, FComposing is true by now and OK sends it.
    for (;;) {
        // A skipped reminder returns 1, the same result as OK.
        if (!FComposing && FShown && FShown->Category() == kDepositRates && !Options().Depozit)
            break; // the deposit rates reminder is not wanted
        result = exec();
        // The text is tested whichever button closed the form.
        if (AnnouncesPasswordChange(MemoText(Text))) {
            result = 777;
            break;
        }
        if (!FComposing || result != 1 || Send())
            break;
    }
    Text->clear();
    FShown = nullptr;
    return result;
}

void TMsgDlg::SetupViewing(const TRcvdMsg& message)
{
    L_NickName->setText(S(449));
    NickName->setText(Q(message.Sender));
    btnReply->setText(S(185));
    btnReply->setVisible(!message.FromSystem());
    Type->setEnabled(false);
    Modal->setEnabled(false);
    NickName->setReadOnly(true);
    Text->setReadOnly(true);
    Modal->hide();
    Certain->hide();
    Time->setText(Q(TimeStr(message.Time)));
    Time->show();
    Button1->setFocus();
}

void TMsgDlg::SetupComposing()
{
    L_NickName->setText(S(450));
    btnReply->hide();
    Type->setEnabled(true);
    Modal->setEnabled(true);
    Text->setReadOnly(false);
    // The name is fixed if the caller gave one, or if this is a reply, where the field still holds
    // the sender's name.
    NickName->setReadOnly(!NickName->text().isEmpty());
    Modal->setVisible(IsRootOrOperUser());
    Certain->show();
    Time->hide();
    if (NickName->isReadOnly())
        Text->setFocus();
    else
        NickName->setFocus();
}

void TMsgDlg::SetupCommon()
{
    setWindowTitle(S(67));
    Type->setTitle(S(451));
    Type->SetItemText(0, S(452));
    Type->SetItemText(1, S(453));
    Type->SetItemText(2, S(454));
    // A received message may be of the third type, so viewing shows that choice to everyone;
    // composing offers it to root and operator users only.
    Type->SetItemVisible(2, !FComposing || IsRootOrOperUser());
    Modal->setText(S(455));
    Certain->setText(S(456));
    Type->SetItemIndex(NickName->isReadOnly() ? FPresetType : kToUser);
    // Setting an index that is already current toggles nothing, so the name's visibility is
    // updated directly.
    TypeClick();
}

void TMsgDlg::TypeClick()
{
    // While viewing, the field holds the sender and stays visible whatever the type.
    const bool toSomeone = !FComposing || Type->ItemIndex() != kToAll;
    L_NickName->setVisible(toSomeone);
    NickName->setVisible(toSomeone);
}

// Runs inside ShowModal's exec, so it rearranges the open form instead of starting another.
void TMsgDlg::btnReplyClick()
{
    FShown = nullptr;
    FComposing = true;
    SetupComposing();
    SetupCommon();
    Text->clear();
    // The parts still hold the received message. After a three-part message, a one-part reply
    // would otherwise carry the old second and third parts along.
    for (QPlainTextEdit* part : Parts)
        part->clear();
    Modal->setChecked(false);
    Certain->setChecked(false);
    // SetupCommon has just selected the received message's type, because the name is read-only;
    // the answer goes to one user.
    Type->SetItemIndex(kToUser);
    TypeClick();
}

void TMsgDlg::MsgClick(int n)
{
    if (FComposing && IsRootOrOperUser())
        ShowInWidget(Text, {CannedText(n)});
}

void TMsgDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (!FComposing || !IsRootOrOperUser())
        return;
    QMenu menu(this);
    for (QAction* action : Msg)
        menu.addAction(action);
    // The call blocks until the menu closes, so a local menu is enough. The actions belong to the
    // dialog and outlive it.
    menu.exec(event->globalPos());
}

bool TMsgDlg::Send()
{
    const std::string text = MemoText(Text);
    const bool toAll = Type->ItemIndex() == kToAll;
    // A read-only name is already filled in, and a message to everyone needs none.
    if (!NickName->isReadOnly() && !toAll && NickName->text().isEmpty()) {
        MsgBox(Str(715), "", MB_OK);
        NickName->setFocus();
        return false;
    }
    if (MsgTextTooLong(text)) {
        MsgBox(Str(700), "", MB_OK);
        Text->setFocus();
        return false;
    }
    const std::vector<std::string> parts = SplitMsgText(text);
    // Three parts go to Text, Parts[0] and Parts[1]. Parts has seven elements, so the split must
    // not give more than eight parts.
    for (size_t i = 0; i < parts.size(); ++i)
        ShowInWidget(i == 0 ? Text : Parts[i - 1], {parts[i]});
    // FillHeld reads NickName even when it is hidden, so a name left there would travel as the
    // recipient.
    if (toAll)
        NickName->clear();
    // A copy of the prototype takes the form; the prototype takes the
    // copy's values and goes out.
    TSentMsg& proto = Prototype();
    std::unique_ptr<TItem> copy = proto.Copy();
    FillHeld(static_cast<TSentMsg&>(*copy));
    proto.OpList()->CopyFrom(&proto, copy.get());
    proto.SetGID(kMessagesGID);
    TRequest().ProcCrtAction(&proto, false, false, 0);
    return true;
}

void TMsgDlg::FillHeld(TSentMsg& message)
{
    // Texts, ticks and choices: every widget reads.
    TOptionBinding::TFault unread;
    FMessage.FromControls(message, unread);
    FSent.FromControls(message, unread);
}

// The widgets take the sender, time and text here, so the window does not refer to the message
// afterwards.
void TMsgDlg::ShowSeparately(TRcvdMsg& message)
{
    // A window of its own that does not wait and goes when closed.
    auto* copy = new TDlg(parentWidget());
    // Nothing keeps a pointer to the window; closing it deletes it.
    copy->setAttribute(Qt::WA_DeleteOnClose);
    copy->setWindowTitle(S(67));
    auto* from = new QLabel(S(449) + QLatin1Char(' ') + Q(message.Sender) + QStringLiteral("   ")
                                + Q(TimeStr(message.Time)),
                            copy->Panel2);
    auto* text = new QPlainTextEdit(copy->Panel2);
    text->setReadOnly(true);
    ShowInWidget(text, {message.FullText()});
    auto* layout = new QVBoxLayout(copy->Panel2);
    layout->addWidget(from);
    layout->addWidget(text);
    // Both buttons lose their existing connections to the dialog, so that closing the window is
    // all they do to it.
    QObject::disconnect(copy->Button1, nullptr, copy, nullptr);
    QObject::disconnect(copy->Button2, nullptr, copy, nullptr);
    QObject::connect(copy->Button1, &QPushButton::clicked, copy, &QWidget::close);
    QObject::connect(copy->Button2, &QPushButton::clicked, copy, &QWidget::close);
    copy->setModal(false);
    copy->show();
}
