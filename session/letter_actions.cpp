// Requests that change the server's state: each carries a numbered pending
// action, queued once the request is on its way.
#include "core/model/session_link.h"
#include "session/request.h"
#include "core/options/op_list.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_values.h"

#include <memory>

namespace {

std::string NoConnectionNotice()
{
    return TextSettings().LanguageRus == 1
               ? W1251("Нет соединения с торговым сервером: запрос не отправлен.")
               : std::string("No connection to the trading server: the request was not sent.");
}

std::string NoGroupNotice(uint32_t gid)
{
    const std::string n = std::to_string(gid);
    return TextSettings().LanguageRus == 1
               ? W1251("Внутренняя ошибка: группы записи ") + n +
                     W1251(" не существует, запрос не отправлен.") + Str(855)
               : "Internal fault: the record's group " + n +
                     " does not exist; the request was not sent." + Str(855);
}

// The group a create or change request names: the one its group number names
// now, which the record then joins.  A prototype's earlier group may have gone
// with a logout, so the pointer it kept is never trusted.
TItemGroup* RequestGroup(TItem* item)
{
    TItemGroup* group = TItemGroup::Find(item->GID());
    if (group)
        item->SetGroup(group);
    else
        item->SetGID(item->GID()); // forgets the group that went
    return group;
}

// A record whose group number names no group has no GID to send: the request
// is refused rather than sent with a GID the server would misread.
bool RefusedForGroup(TAction1* action, TItem* item, TItemGroup* group)
{
    if (group)
        return false;
    action->User = Session().CurUserID;
    action->Reject(WrongGIDStatus, NoGroupNotice(item->GID()));
    return true;
}

} // namespace

void TRequest::StartAction(TAction1& action)
{
    action.User = Session().CurUserID;
    action.Write(Packet());
}

bool TRequest::QueueAction(TAction1* raw)
{
    std::unique_ptr<TAction1> action(raw);
    // Registered while the connection is down, the action would wait for an
    // answer that cannot come, and the please-wait form with it.
    if (!ConnectionLink().IsConnected()) {
        action->Reject(NoConnectionStatus, NoConnectionNotice());
        return false;
    }
    Send();
    MakeActList().Add(action.release());
    return true;
}

void TRequest::ProcRefresh(TItemGroup* group, uint32_t ts)
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    Packet() << uint8_t(3) << group->GID() << group->RefreshNumber() << ts;
    Send();
}

void TRequest::ProcDelAction(TItem* item)
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    TItemGroup* group = item->Group();
    std::unique_ptr<TAction1> action(new TDelAction(item, group));
    if (RefusedForGroup(action.get(), item, group))
        return;
    StartAction(*action);
    Packet() << item->ID();
    QueueAction(action.release());
}

bool TRequest::ProcCrtAction(TItem* item, bool order, bool repoOrder, int32_t key)
{
    return ProcCrtAction(item, order, repoOrder, key, TBinding::Dialog);
}

bool TRequest::ProcCrtAction(TItem* item, bool order, bool repoOrder, int32_t key, TBinding binding)
{
    if (!Session().IsLoggedOn)
        return false;
    CheckOutgoing();
    TItemGroup* group = RequestGroup(item);
    std::unique_ptr<TAction1> action;
    if (item->ObjType() == 82)
        action.reset(new TTransitCrtAction(item, group, key));
    else if (order)
        action.reset(new TOrdCrtAction(item, group, key));
    else if (repoOrder)
        action.reset(new TRepoOrdCrtAction(item, group, key));
    else
        action.reset(new TCrtAction(item, group));
    if (RefusedForGroup(action.get(), item, group))
        return false;
    StartAction(*action);
    WriteCrtFields(item, binding);
    return QueueAction(action.release());
}

void TRequest::ProcChgAction(TItem* item, TItem* changed, bool password, int32_t key, bool repoInfo, bool deal)
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    TItemGroup* group = RequestGroup(item);
    std::unique_ptr<TAction1> action;
    if (password)
        action.reset(new TSetPwdAction(item, group));
    else if (key != 0 && repoInfo)
        action.reset(new TRepoInfoChgAction(item, group, key));
    else if (key != 0)
        action.reset(new TOrdChgAction(item, group, key));
    else if (deal)
        action.reset(new TDealChgAction(item, group));
    else
        action.reset(new TChgAction(item, group));
    if (RefusedForGroup(action.get(), item, group))
        return;
    StartAction(*action);
    WriteChgFields(item, changed);
    QueueAction(action.release());
}

void TRequest::ProcShutDown()
{
    if (!Session().IsLoggedOn)
        return;
    CheckOutgoing();
    std::unique_ptr<TAction1> action(new TAction1(17));
    StartAction(*action);
    QueueAction(action.release());
}

// What the record base asks of the letters.
void SendDeleteRequest(TItem* item)
{
    TRequest letter;
    letter.ProcDelAction(item);
}
