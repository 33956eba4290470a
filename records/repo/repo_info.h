#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <string>
#include <vector>

class TRepoInfo;
struct TDllRepoInfo;

// What the auto-repo recalculation notice shows: the close terms planned and
// those of today, and the two dates.
struct TAvtRepoChange {
    std::string ZCPrice, ZCPrice1;   // 4 decimals
    std::string ZCVolume, ZCVolume1; // 2 decimals, grouped
    int32_t PlannedDate = 0;         // packed
    int32_t TradeDate = 0;           // packed
};

// The fields of an execute (18) or reject (19) user-action record.
struct TRepoActionRecord {
    int TypeCode = 0;
    uint8_t Direction = 0; // 1 the seller acts, 0 the buyer
    std::string Instrument, Quantity, Account, Price, ClosePrice, Firm;
    int32_t CloseDate = 0;
};

// What the user asks of the repo obligations; the trading dialogs answer.
// The base is a workstation without them: the changed auto-repo close is
// not agreed and nothing opens.
class TRepoEvents {
public:
    virtual ~TRepoEvents() = default;
    // The user asked to execute an auto-repo obligation whose close has
    // changed since it was planned; true when the user agrees to the change.
    virtual bool AutoRepoChangeAgreed(const TAvtRepoChange& /*change*/) { return false; }
    // The obligation's properties.
    virtual void RepoInfoWanted(TRepoInfo& /*info*/) {}
    // A prolongation of the side's obligation.
    virtual void ProlongationWanted(TRepoInfo& /*info*/, int /*side*/) {}
};
TRepoEvents* SetRepoEvents(TRepoEvents* events); // none restores the base
TRepoEvents& RepoEvents();

// Where execute and reject records go: the user-action protocol.  The base
// is a workstation without the protocol: nothing is written.
class TRepoActionLog {
public:
    virtual ~TRepoActionLog() = default;
    virtual void Write(const TRepoActionRecord& /*record*/) {}
};
TRepoActionLog* SetRepoActionLog(TRepoActionLog* log); // none restores the base
TRepoActionLog& RepoActionLog();

// The status that a refused request of the trading API library gets.
inline constexpr int32_t kRepoRequestRefused = 1401;

// The open closing leg of a repo deal (object type 80, window type 22).
class TRepoInfo : public TItem {
public:
    enum Side : int { Seller = 0, Buyer = 1 };

    explicit TRepoInfo(TOpList* list);
    TRepoInfo(uint32_t id, TItemGroup* group);
    ~TRepoInfo() override;

    bool Active() override;
    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return 80; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    TItem* Instrument() override;
    std::string Name() override;
    uint8_t WndType() override { return 22; }
    void DoCommand(int command) override;
    void EditDlg() override;
    std::string CmdText(int command) override;
    int Compare(TItem* other, int columnId) override;

    void Execute(int side, int32_t key);
    void Reject(int side, int32_t key);
    void Prolong(int side);
    void DoExternConfirm(int type, int32_t key);
    void LogExecute(int side);
    void LogReject(int side);
    // Empty codes: the sides' trade account codes.
    void PublishDLL(const std::string& sellerCode, const std::string& buyerCode);
    // The record handed to the trading API library.
    TDllRepoInfo DllRecord(const std::string& sellerCode, const std::string& buyerCode);
    TFix4 SellerKPPercent();
    TFix4 BuyerKPPercent();

    uint32_t SellFirm() const { return Sides[Seller].FirmID; }
    uint32_t BuyFirm() const { return Sides[Buyer].FirmID; }
    void SetSellAcc(uint32_t id) { Sides[Seller].AccID = id; }
    void SetBuyAcc(uint32_t id) { Sides[Buyer].AccID = id; }
    void SetSellFirm(uint32_t id) { Sides[Seller].FirmID = id; }
    void SetBuyFirm(uint32_t id) { Sides[Buyer].FirmID = id; }
    bool IsAutoRepoMarket();

    // Recomputed by the compensatory payments from all of them.
    bool Attention() const { return FAttention; }
    void SetAttention(bool on) { FAttention = on; }

    // One side's part of the obligation.
    struct TSide {
        uint32_t AccID = 0;
        uint32_t FirmID = 0;
        uint32_t UserID = 0;
        int32_t ActDate = 0;
        int32_t ActTime = 0;
        uint8_t Status = 0;
        int32_t ProposedDate = 0;
        TFix4 ProposedPrice;
    };

    // The fields in option order; Sides[Seller] and Sides[Buyer].
    uint32_t KPGID = 0;
    TItemGroup* KPGroup = nullptr;
    uint32_t InstrID = 0;
    int32_t Quantity = 0;
    TFix4 OpenPrice;
    TFix4 ClosePrice;
    int32_t OpenDate = 0;
    int32_t OpenTime = 0;
    int32_t CloseDate = 0;
    int32_t PlannedCloseDate = 0;
    int32_t OpenDeal = 0;
    int32_t CloseDeal = 0;
    uint8_t Spare = 0;
    TFix4 ObjOpenPrice;
    TFix4 ObjClosePrice;
    TFix4 CloseVolume;
    TSide Sides[2];
    uint32_t AutoRepoObj = 0;
    uint32_t AutoRepoQty = 0;
    TFix4 SupportKoeff;
    TFix4 RiskLevel;
    TFix4 RepoTax;
    TFix4 TermsCloseVolume;
    TFix4 ObjOpenVolume;
    TFix4 RealRepoTax;
    uint8_t State = 0;
    TFix4 BuyerKP;
    TFix4 SellerKP;
    TFix4 BuyerKPPaid;
    TFix4 SellerKPPaid;
    TFix4 MarketPrice;

    // Every repo obligation, in construction order.
    static const std::vector<TRepoInfo*>& List();

private:
    // The firm that keeps the side's organisation in custody, for a broker.
    uint32_t Custodian(int side);
    bool MayExecute(int side);
    bool MayReject(int side);
    bool MayProlong(int side);
    bool MayDecideProlong(int side);
    void SendStatus(int side, uint8_t status, int32_t key);
    void WriteLog(int typeCode, int side);
    void ClearCounterpartAccount();

    bool FAttention = false;
    bool FListed = false;
};

// The auto-repo close price after days at the yearly rate in percent.
double AutoRepoClosePrice(double openPrice, double rate, int days);
// Whole calendar days from one packed date to another.
int DaysBetween(int32_t fromPacked, int32_t toPacked);
