#include "session/action.h"
#include "core/model/session_link.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/log/syslog.h"
#include "core/logs/log_msg.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/letter_host.h"
#include "session/session_observer.h"
#include "core/wire/packet.h"
#include "settings/vars.h"


#include <cstdio>

uint16_t TAction1::FirstIndex = 1;
uint16_t TAction1::LastIndex = 0;

namespace {

// Result codes whose text is a run of text-table entries.
struct CodeRange {
    uint16_t first, last;
    int text;
};
constexpr CodeRange codeTexts[] = {
    {1000, 1004, 773}, {1005, 1006, 765}, {1100, 1103, 778}, {1200, 1201, 782},
    {1300, 1303, 784}, {1304, 1304, 865}, {1400, 1404, 788}, {1405, 1405, 793},
    {1406, 1406, 795}, {1408, 1412, 796}, {1413, 1414, 815}, {1415, 1415, 818},
    {1416, 1417, 802}, {1500, 1500, 801}, {1501, 1503, 807}, {1550, 1554, 810},
    {1600, 1602, 819}, {1700, 1703, 822}, {1705, 1709, 759}, {1710, 1710, 826},
    {1750, 1750, 764}, {1800, 1800, 860}, {1801, 1803, 804}, {1900, 1901, 835},
    {2000, 2000, 837}, {2100, 2100, 838}, {2200, 2200, 839}, {2300, 2300, 840},
    {2400, 2402, 841}, {2500, 2504, 844}, {7000, 7005, 849}, {7006, 7007, 856},
    {7008, 7011, 861}, {8000, 8000, 859},
};

// The text with its one "%g" filled; "?" while the value is not known.
std::string FillPercent(const std::string& text, const double* value)
{
    std::string number = "?";
    if (value) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", *value);
        number = buf;
    }
    std::string out = text;
    if (size_t at = out.find("%g"); at != std::string::npos)
        out.replace(at, 2, number);
    return out;
}

// Whether refusals are shown: always for what the user asked for in the
// workstation; a request of an outside program is refused silently for a
// user of the trading API library who has the option "MO" off, as the
// library gets its status instead.
bool ErrorsShown(const TAction1& action) { return !action.FromOutside() || !CurUserDll() || Options().MO; }

} // namespace

// ---- TAction1 -----------------------------------------------------------------

TAction1::TAction1(uint8_t operCode) : FOwnIndex(NextIndex(LastIndex)), FOperCode(operCode) {}

TAction1::~TAction1()
{
    // An action refused before it was queued leaves the others waiting.
    TActList* list = ActList();
    if (!list || !list->OthersPending(this))
        UserDialogs().CloseWait();
}

void TAction1::Write(TPacket& packet)
{
    packet << FOperCode << User << FirstIndex << FOwnIndex;
}

int TAction1::Answer()
{
    if (FOwnIndex != FirstIndex) {
        // The server answered out of order: the session is beyond repair.
        TConnectionLink& connection = ConnectionLink();
        connection.CloseSocket();
        if (!connection.IsConnected())
            SessionObservers().Notify(&TSessionObserver::ReconnectNeeded);
        throw Exception("Non-first Action in TAction1::Answer() " + std::to_string(FirstIndex) +
                        ", " + std::to_string(FOwnIndex));
    }
    FirstIndex = NextIndex(FirstIndex);
    if (ErrorsShown(*this) && Code != 0) {
        if (Code == 2501)
            return 1;
        ErrorReport(FOperCode, Code, IsSpecial());
        if (Code != 1550 && Code != 1501)
            Refused();
        return 1;
    }
    if (FOperCode == 17)
        Decide({Str(691), "", MB_OK, {}});
    return 0;
}

void TAction1::Reject(int16_t status, const std::string& notice)
{
    const std::string title = ErrMsg(FOperCode);
    SysLog(title);
    SysLog("- " + notice);
    if (CurUserDll())
        LibraryStatus(status);
    if (ErrorsShown(*this))
        MsgBox(notice, title, MB_OK | MB_ICONERROR);
}

std::string TAction1::ErrMsg(uint8_t operCode)
{
    switch (operCode) {
    case 6: return Str(769);
    case 10: return Str(767);
    case 11: return Str(768);
    case 17: return Str(770);
    case 18: return Str(771);
    }
    throw Exception("Wrong OperCode in TAction1::ErrMsg()");
}

std::string TAction1::ErrText(int16_t code)
{
    const uint16_t c = uint16_t(code);
    for (const CodeRange& r : codeTexts) {
        if (c < r.first || c > r.last)
            continue;
        const std::string text = Str(r.text + (c - r.first));
        if (c == 1405 || c == 1406) {
            std::optional<TSessionObserver::TDeviation> d =
                SessionObservers().Ask(&TSessionObserver::CurrentInstrumentDeviation);
            return FillPercent(text, d ? (c == 1405 ? &d->CalcPrice : &d->LastDealPrice) : nullptr);
        }
        if (c == 1004)
            SessionObservers().Notify(&TSessionObserver::IdentifierInUse);
        return text;
    }
    return Str(772) + std::to_string(code);
}

void TAction1::ErrorReport(uint8_t operCode, int16_t code, bool log)
{
    const std::string title = ErrMsg(operCode);
    std::string text = ErrText(code);
    if (uint16_t(code) > 7999)
        text += Str(855);
    SysLog(title);
    SysLog("- " + text);
    // Shown once the answer letter is handled: the letters behind it are not
    // held up by the user.
    Decide({text, title, MB_OK | MB_ICONERROR, {}});
    if (log) {
        TErrLogMsg record;
        record.Set(code, text);
        record.Write();
    }
}

// ---- TActList -------------------------------------------------------------------

namespace {
TActList* actList = nullptr;

// The indexes 1 to 65535 form a cycle; the steps forward from one to another.
constexpr int kCycle = 65535;
int cycleSteps(uint16_t from, uint16_t to) { return (int(to) - int(from) + kCycle) % kCycle; }

bool processing = false;        // ProcessFirst is running further up the stack
TAction1* answering = nullptr;  // the action whose answer runs
std::unique_ptr<TAction1> orphan; // answering, taken off a list cleared meanwhile
} // namespace

TActList* ActList() { return actList; }

TActList& MakeActList()
{
    if (!actList) {
        actList = new TActList; // kept until the process ends
        SetPendingActions(actList);
    }
    return *actList;
}

TActList::~TActList() { Clear(); }

void TActList::Add(TAction1* action)
{
    SysLog("Action " + std::to_string(action->OwnIndex()) + " sent");
    Actions.emplace_back(action);
    TAction1::LastIndex = TAction1::NextIndex(TAction1::LastIndex);
    UserDialogs().ShowWait(TextSettings().LanguageRus == 1 ? W1251("Обработка операции, пожалуйста подождите")
                                             : std::string("Processing, please wait"));
}

bool TActList::OthersPending(const TAction1* action) const
{
    for (const auto& other : Actions)
        if (other && other.get() != action)
            return true;
    return false;
}

TAction1* TActList::Action(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("Wrong Index in TActList::Action() " + std::to_string(index) + "," +
                        std::to_string(Count()));
    return Actions[size_t(index)].get();
}

void TActList::Clear()
{
    // Each action is destroyed while it is still listed, so that the last
    // one closes the please-wait form.
    // An action whose answer is still on the stack (a message box of it runs
    // the event loop) is destroyed when that answer returns.
    while (!Actions.empty()) {
        if (Actions.back().get() == answering)
            orphan = std::move(Actions.back());
        else
            Actions.back().reset();
        Actions.pop_back();
    }
    TAction1::FirstIndex = 1;
    TAction1::LastIndex = 0;
}

void TActList::Answer(uint16_t index, int16_t code)
{
    SysLog("Action " + std::to_string(index) + " has returned with error code " +
           std::to_string(code));
    // Where the index lies from FirstIndex on, in the cycle of indexes: up to
    // half a cycle behind it is an answer to an action completed already.
    const int ahead = cycleSteps(TAction1::FirstIndex, index);
    if (index != 0 && ahead > kCycle / 2) {
        SysLog("Action Index (" + std::to_string(index) + ") < TAction1::FirstIndex (" +
               std::to_string(TAction1::FirstIndex) + ")");
        return;
    }
    for (auto& action : Actions)
        if (action->OwnIndex() == index) {
            action->SetCode(code);
            return;
        }
    const int issuedAhead = TAction1::Pending() ? cycleSteps(TAction1::FirstIndex, TAction1::LastIndex) : -1;
    if (index == 0 || ahead > issuedAhead)
        throw Exception("Wrong Action Index (" + std::to_string(index) + ") in TActList::Answer()");
}

void TActList::ProcessFirst()
{
    if (processing || Actions.empty() || Actions.front()->GetCode() == TAction1::NoCode)
        return;
    TAction1* first = Actions.front().get();
    processing = true;
    answering = first;
    struct Reset {
        ~Reset()
        {
            processing = false;
            answering = nullptr;
            orphan.reset(); // taken off a list emptied while its answer ran
        }
    } reset;
    // An answer that raises leaves the action listed: the session is broken
    // then, and the next login empties the list.
    first->Answer();
    if (orphan)
        return;
    for (auto it = Actions.begin(); it != Actions.end(); ++it)
        if (it->get() == first) {
            it->reset(); // destroyed while still listed
            Actions.erase(it);
            return;
        }
}

void TActList::ItemDeleted(TItem* item)
{
    for (auto& action : Actions)
        action->ItemDeleted(item);
}

void TActList::GroupDeleted(TItemGroup* group)
{
    for (auto& action : Actions)
        action->GroupDeleted(group);
}
