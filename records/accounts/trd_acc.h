#pragma once
#include "core/model/item.h"

#include <cstdint>
#include <string>

class TPosAcc;

// The account orders, deals, repo obligations and transit orders are
// booked on.  It belongs to an organisation and owns the group of its
// position accounts; the records published to the trading API library that
// name it are published again whenever it changes, so that outside
// programs see its current name.
class TTrdAcc : public TItem {
public:
    static constexpr int16_t kObjType = 23;
    static constexpr uint8_t kWndType = 7;
    static constexpr uint32_t kGID = 19;
    static constexpr uint8_t kPosWndType = 8;

    explicit TTrdAcc(TOpList* opList);
    TTrdAcc(uint32_t id, TItemGroup* group);

    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    std::string Name() override { return AccName; }
    uint8_t WndType() override { return kWndType; }
    void OpenChild() override;
    std::string ChildCaption() override;
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    // The first position account of the group that is a money (client-money)
    // account; none without the group or such an account.
    TPosAcc* MoneyPosAcc();
    TPosAcc* ClientMoneyPosAcc();
    // A done deal is booked on the account.
    bool HasDeal();
    // The firm that owns the account: the firm of its organisation, else the
    // one firm of the money accounts of its market kind; 0 when unknown.
    uint32_t FirmID();
    // Publishes again, with the account's name, every published record that
    // names it: repo obligations (once each, with the name on each side the
    // account stands on), deals, transit orders and orders.
    void Republish();

    // Fields in option order.
    uint32_t PosGID = 0;
    uint32_t OrganID = 0;
    std::string AccName;
    uint8_t ReqConfirm = 0;
    uint8_t ChkObj = 0;
    uint8_t Avtomat = 0;
    uint8_t Blocked = 0;
    uint8_t ChkLim = 0;
    uint32_t AccKind = 0;
    uint32_t HoldType = 0;
    uint32_t AccType = 0;
    uint32_t Seco = 0;       // sector of the economy
    uint32_t Resident = 0;
    uint32_t MarketType = 0; // 0 currency, 1 stock, 2 futures
    uint8_t ShowPos = 0;
    uint8_t Own = 0;
    uint8_t ChkPos = 0;
    uint8_t MngPos = 0;

    TItemGroup* PosGroup = nullptr; // the group goes with the account

private:
    TPosAcc* FirstPosAcc(bool clientMoney);
};
