#pragma once
// The positions import's requests, built from the records through their
// option lists: a change carries the account's new incoming position, a
// create the new account's instrument and incoming position, the fields
// the position account dialog sends.
#include "exchange/xml_pos_model.h"

#include <memory>

class TDlgPosAccRequests : public TPosAccRequests {
public:
    void SendChange(TPosAcc& account, const std::string& inPos) override;
    void SendCreate(TTrdAcc& owner, TInstrument& instrument, const std::string& inPos) override;
};
