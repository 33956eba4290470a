#pragma once
// The positions import's requests, built the way the position account
// dialog builds them: the record's option list reads the dialog's controls.
// The position account dialog is not part of the workstation yet; while its
// controls do not exist the change request has no changed field and raises
// "Empty mask in TLetter::ProcChgAction()", which ends the loading pass.
#include "exchange/xml_pos_model.h"

class TDlgPosAccRequests : public TPosAccRequests {
public:
    void SendChange(TPosAcc& account, const std::string& inPos) override;
    void SendCreate(TTrdAcc& owner, TInstrument& instrument, const std::string& inPos) override;
};
