#include "records/messages/mesg.h"
#include "records/messages/msg_text.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_number.h"
#include "platform/exception.h"
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/logs/log_msg.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/request.h"
#include "session/program_end.h"
#include "core/model/session_values.h"
#include "settings/vars.h"

#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

constexpr uint32_t kMesgAll = 0xFFFFFFFFu;
THostSlot<TMsgHost> mesgHost;
TMsgMainHost mesgBaseMainHost;
THostSlot<TMsgMainHost> mesgMainHost{mesgBaseMainHost};

// The received message showing now and those waiting behind it.
TRcvdMsg* shown = nullptr;
// Never destroyed: registries may destroy their prototypes after the
// function statics at the end of the run.
std::deque<TRcvdMsg*>& Waiting()
{
    static auto* waiting = new std::deque<TRcvdMsg*>;
    return *waiting;
}

std::string TimeText(int32_t t)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", (t >> 16) & 0xFF, (t >> 8) & 0xFF, t & 0xFF);
    return buf;
}

void ShowNextWaiting()
{
    auto& waiting = Waiting();
    if (waiting.empty())
        return;
    TRcvdMsg* next = waiting.front();
    waiting.pop_front();
    next->EditDlg();
}

} // namespace

void TMsgMainHost::LogServerMessage(const std::string& text)
{
    TSysLogMsg record;
    record.Set(text);
    record.Write();
}
void TMsgMainHost::SaveAndEnd(int exitCode) { EndProgram(exitCode); }

TMsgHost* SetMsgHost(TMsgHost* h) { return mesgHost.Install(h); }
TMsgHost* MsgHost() { return mesgHost.Get(); }
TMsgMainHost* SetMsgMainHost(TMsgMainHost* h) { return mesgMainHost.Install(h); }
TMsgMainHost& MsgMainHost() { return mesgMainHost(); }

// ---- TMesg ---------------------------------------------------------------------

TMesg::TMesg(TOpList* opList) : TItem(opList)
{
    // A message prepared on the prototype goes to the messages group.
    SetGID(kGID);
}

void TMesg::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TRadioOption(&TMesg::MsgType, 3, kSent));
    AddOption(new TBoolOption(&TMesg::IsModal, 3, kSent));
    for (size_t i = 0; i < std::size(Text); ++i)
        AddOption(new TMemoOption({&TMesg::Text, i}, 3, kSent));
    AddOption(new TRadioOption(&TMesg::MsgCategory, 3, kSent));
}

std::string TMesg::FullText() const
{
    // Each part as its memo gives it back: its lines, each ended by CR LF.
    std::string text;
    for (const std::string& part : Text) {
        const std::string lines = CrLfLines(part);
        text += lines;
        if (!lines.empty() && (lines.size() < 2 || lines.compare(lines.size() - 2, 2, "\r\n") != 0))
            text += "\r\n";
    }
    return text;
}

// ---- TSentMsg ------------------------------------------------------------------

void TSentMsg::SetupOptions()
{
    TMesg::SetupOptions();
    AddOption(new TStrOption(&TSentMsg::Recipient, 1, kSent, 10));
    AddOption(new TBoolOption(&TSentMsg::ToCertain, 1, kSent));
}

void TSentMsg::Send(int8_t type, bool modal, bool certain, const std::string& nick,
                    const std::string& text)
{
    auto* proto = dynamic_cast<TSentMsg*>(TItemReg::FindProto(kObjType));
    if (!proto)
        throw Exception("NULL pSentMsg in TSentMsg::Send()");
    if (!mesgHost.Get())
        throw Exception("NULL pMsgDlg in TSentMsg::Send()");
    // A copy takes what the dialog holds, then the message given; the
    // prototype takes the copy's values and goes out.
    std::unique_ptr<TItem> copy = proto->Copy();
    auto& message = static_cast<TSentMsg&>(*copy);
    mesgHost.Get()->FillHeld(message);
    message.MsgType = type;
    message.Recipient = type == 2 ? std::string() : nick;
    message.Text[0] = CrLfLines(text);
    for (int i = 1; i < 8; ++i)
        message.Text[i].clear();
    message.IsModal = modal ? 1 : 0;
    message.ToCertain = certain ? 1 : 0;
    proto->OpList()->CopyFrom(proto, copy.get());
    TRequest().ProcCrtAction(proto, false, false, 0);
}

// ---- TRcvdMsg ------------------------------------------------------------------

TRcvdMsg::~TRcvdMsg()
{
    if (shown == this)
        shown = nullptr;
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

void TRcvdMsg::SetupOptions()
{
    TMesg::SetupOptions();
    AddOption(new TStrOption(&TRcvdMsg::Sender, 2, kKept, 10));
    AddOption(new TIntOption(&TRcvdMsg::Number, 2, kKept));
    AddOption(new TStatusOption(&TRcvdMsg::Status, 6));
    AddOption(new TTimeOption(&TRcvdMsg::Time, 2, kKept));
}

void TRcvdMsg::SetupColumns()
{
    AddColumn(new TTimeColumn(71, kMesgAll, &Time));
    AddColumn(new TStrColumn(22, kMesgAll, &Sender, 10));
    AddColumn(new TCharColumn(69, kMesgAll, &MsgType, "UFA"));
    AddColumn(new TStrColumn(21, kMesgAll, &Text[0], 40));
}

int TRcvdMsg::WaitingCount() { return static_cast<int>(Waiting().size()); }

void TRcvdMsg::Received()
{
    if (Status != 0)
        return;
    if (FromSystem()) {
        std::string line = "Msg from the server (" + TimeText(Time) + "):";
        size_t start = 0;
        const std::string& part = Text[0];
        while (start <= part.size()) {
            size_t end = part.find('\n', start);
            std::string piece = part.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty() && piece.back() == '\r')
                piece.pop_back();
            line += " " + piece;
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        MsgMainHost().LogServerMessage(line);
    }
    if (mesgHost.Get() && Options().ShowMsgs && Sender != Session().CurUserNick) {
        MsgMainHost().MessageArrived(Category());
        // The dialog waits for the user: it shows once the letter is handled,
        // for the message found again by its number, as it may have gone.
        Later([gid = GID(), id = ID()] {
            TItemGroup* group = TItemGroup::Find(gid);
            if (auto* message = group ? dynamic_cast<TRcvdMsg*>(group->FindItem(id)) : nullptr)
                message->EditDlg();
        });
    }
}

std::string TRcvdMsg::ChildCaption() { return Status == 0 ? Str(177) : std::string(); }

std::string TRcvdMsg::CmdText(int command)
{
    if (command == 1 && MsgType != 2)
        return Str(178);
    if (command == 2 && Status != 0)
        return "Refresh";
    return {};
}

void TRcvdMsg::DoCommand(int command)
{
    if (command == 1 && mesgHost.Get())
        mesgHost.Get()->ComposeWanted(MsgType, Sender);
    else if (command == 2)
        SendStatus(0);
}

void TRcvdMsg::SendStatus(uint8_t status)
{
    if (status == Status)
        return;
    std::unique_ptr<TItem> changed = Copy();
    static_cast<TRcvdMsg&>(*changed).Status = status;
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}

void TRcvdMsg::EditDlg()
{
    if (!mesgHost.Get())
        return;
    TMsgHost& h = *mesgHost.Get();
    if (shown || h.Shown()) {
        // The user may have opened it before its arrival's turn came: it
        // shows once, and waits once.
        auto& waiting = Waiting();
        if (shown != this && h.Shown() != this && std::find(waiting.begin(), waiting.end(), this) == waiting.end())
            waiting.push_back(this);
        return;
    }
    shown = this;
    int result = h.MessageToRead(*this);
    if (shown != this) {
        // Deleted by an update while it was showing: only the waiting ones
        // are left to show.
        ShowNextWaiting();
        return;
    }
    // Only the server may announce a changed password: any user can type the
    // phrase into a message.
    if (result == 777 && !FromSystem())
        result = 1;
    if (result == 777) {
        shown = nullptr;
        MsgBox(W1251("Был изменен пароль.\nНеобходимо перезапустить программу."), "", MB_OK);
        SendStatus(Status | 1);
        MsgMainHost().SaveAndEnd(0);
        return;
    }
    if (result == 1 && Status == 0)
        SendStatus(Status | 1);
    shown = nullptr;
    ShowNextWaiting();
}

void RegisterMessageClasses()
{
    RegisterItemClass<TSentMsg>();
    RegisterItemClass<TRcvdMsg>();
}
