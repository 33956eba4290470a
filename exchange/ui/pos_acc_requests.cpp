/*
 * Builds the two requests with which the positions import sets an account's incoming position, and
 * hands them to TRequest. A change goes out as the existing account together with an edited copy;
 * a creation is described on the registry's prototype. Both receive the position as text and
 * convert it with TextToFloat.
 */
#include "exchange/ui/pos_acc_requests.h"

#include "session/request.h"
#include "platform/exception.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"

void TDlgPosAccRequests::SendChange(TPosAcc& account, const std::string& inPos)
{
    // The new position goes into a copy, so the account itself keeps its old value here.
    std::unique_ptr<TItem> changed = account.Copy();
    static_cast<TPosAcc&>(*changed).InPos = TextToFloat(inPos);
    TRequest().ProcChgAction(&account, changed.get(), false, 0, false, false);
}

void TDlgPosAccRequests::SendCreate(TTrdAcc& owner, TInstrument& instrument, const std::string& inPos)
{
    // The registry's prototype carries the request, as the window's own
    // account record did.
    auto* proto = dynamic_cast<TPosAcc*>(TItemReg::FindProto(TPosAcc::kObjType));
    // The exception reaches the import window's SendNext, which shows it and ends the pass.
    if (!proto)
        throw Exception("NULL pAcc in TfXMLPos::SendRow()");
    proto->Assign(nullptr);
    proto->SetGID(owner.PosGID);
    proto->Instr = instrument.ExtCode;
    proto->InPos = TextToFloat(inPos);
    TRequest().ProcCrtAction(proto, false, false, 0);
}
