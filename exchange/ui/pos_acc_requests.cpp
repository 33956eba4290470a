#include "exchange/ui/pos_acc_requests.h"

#include "core/options/option_text.h"
#include "platform/exception.h"
#include "records/accounts/acc_dlg_controls.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "core/wire/letter.h"

void TDlgPosAccRequests::SendChange(TPosAcc& account, const std::string& inPos)
{
    account.ToControls();
    if (QLineEdit* edit = PosAccDlgControls().InPos)
        SetEditText(edit, inPos);
    TLetter().ProcChgAction(&account, false, 0, false, false);
}

void TDlgPosAccRequests::SendCreate(TTrdAcc& owner, TInstrument& instrument, const std::string& inPos)
{
    TItem* proto = TItemReg::FindProto(TPosAcc::kObjType);
    if (!proto)
        throw Exception("NULL pAcc in TfXMLPos::SendRow()");
    proto->Assign(nullptr);
    proto->ToControls();
    proto->SetGID(owner.PosGID);
    const TPosAccDlgControls& c = PosAccDlgControls();
    if (c.Instr)
        SetEditText(c.Instr, instrument.ExtCode);
    if (c.InPos)
        SetEditText(c.InPos, inPos);
    TLetter().ProcCrtAction(proto, false, false, 0);
}
