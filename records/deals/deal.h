#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <string>
#include <vector>

class TInstrument;

// The library status of a deal action that the rules of the item menu do
// not offer: the request is never sent.
inline constexpr int32_t RefusedDealActionStatus = 1721;

// One side of a concluded exchange trade; the server moves it through the
// states 0 to 26, and the actions ask the server for a new state.
class TDeal : public TItem {
public:
    static constexpr int16_t kObjType = 27;
    explicit TDeal(TOpList* opList) : TItem(opList) {}
    TDeal(uint32_t id, TItemGroup* group);
    ~TDeal() override;

    bool Active() override { return State == 4; }
    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    uint8_t WndType() override { return 14; }
    void OpenChild() override {}
    std::string ChildCaption() override { return {}; }
    void DoCommand(int command) override;
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    std::string CmdText(int command) override;

    virtual bool IsDirect() const { return false; }
    // Whether the substitution of securities is allowed; command 11 is
    // offered only while it is not.
    virtual bool CanChange() const { return true; }
    // Allows or forbids the substitution of collateral; the request also
    // carries the state the last action asked for (none: the deal's own).
    virtual void SetCanChange(bool /*allow*/, int /*state*/ = -1) {}
    // Writes the deal into the library's deal table; a given text replaces
    // the trade account's name.
    void PublishDLL(const std::string& accountText);
    TDllDeal DllRecord(const std::string& accountText);
    // Runs action n for the trading API library under the item menu's rules;
    // an action the menu would not offer is answered with the refusal status.
    void DoAction(int action);

    // The other side of the trade in the deal's group, or none.
    TDeal* FindCounterDeal();
    TInstrument* Instr();
    TItem* TrdAcc();
    uint32_t FirmID();
    // The unrounded price times the quantity, held with two decimals.
    TFix2 CalcVolume() const { return double(FPrice) * Quantity; }
    int8_t Status() const { return int8_t(State); }
    const std::string& KindText() const { return FKindText; }
    uint32_t InstrID() const { return FInstrID; }

    uint32_t TrdAccID = 0;
    uint32_t Serial = 0;
    std::string NumberText;
    uint32_t OrderSerial = 0;
    int8_t Direction = 0;  // 0 buy, 1 sell
    TFix4 FPrice;
    uint32_t Quantity = 0;
    uint8_t State = 0;
    std::string UserNick;
    TFix2 Commission, Tax;
    int32_t Time = 0, Date = 0;
    int32_t FizID = 0, OrderID = 0;
    TFix4 AccInt, Dohod, VolContr;
    int32_t SettlDate = 0;
    int8_t Razdel = 0;
    uint8_t DutyMM = 0, Frankfurt = 0, Swop = 0;
    TFix4 OpenPrc, OpenVlm, ClosePrc, CloseVlm;
    int32_t CDTime = 0, CDDate = 0;
    TFix4 AveragePrc;
    uint32_t TransitID = 0;
    uint8_t Settles = 0;   // trade deals only: 1 while sent to settlement

protected:
    // Deal-kind parts of the option list and of the library record.
    void AddCommonOptions();
    virtual void AddKindOptions();
    virtual void FillDllKind(TDllDeal& record);
    // The deal as an action's change request starts from: its own values.
    std::unique_ptr<TDeal> ActionCopy();
    virtual void LogConfirm();
    virtual void LogReject();
    virtual void PlayReadSounds(uint32_t flag);
    // Sends the change request that turns the deal into `changed`; true
    // when it really left.
    bool SendChange(TItem& changed, bool forLibrary);
    // The state code command n asks for: -1 sends no code, -2 is not offered.
    int Code(int command, bool forLibrary);
    std::string FKindText = "Trd";
    uint32_t FInstrID = 0;

private:
    bool CashSide();
    bool BillsSector();
    bool KredMarket();
    int FListIndex = -1; // place in DealList, -1 for a prototype
};

// A negotiated deal concluded from a direct order.
class TDirDeal : public TDeal {
public:
    static constexpr int16_t kObjType = 41;
    explicit TDirDeal(TOpList* opList) : TDeal(opList) { FKindText = "Dir"; }
    TDirDeal(uint32_t id, TItemGroup* group) : TDeal(id, group) { FKindText = "Dir"; }
    int16_t ObjType() override { return kObjType; }
    bool IsDirect() const override { return true; }
    // The text of the deal's column 84, which no deal builds: empty.
    std::string SettlementsText() { return {}; }

    std::string PartName, PartFirmName;
    int8_t SettlPlace = 0; // 0 depository, 1 registrar
    std::string VDate, VPlace, VDop, VAval, VNom;
    TFix4 VProc;

protected:
    void AddKindOptions() override;
    void FillDllKind(TDllDeal& record) override;
    void LogConfirm() override;
    void LogReject() override;
};

// One leg of a repo: the opening leg, or the closing leg.
class TRepoDeal : public TDeal {
public:
    static constexpr int16_t kObjType = 79;
    explicit TRepoDeal(TOpList* opList) : TDeal(opList) { FKindText = "RO"; }
    TRepoDeal(uint32_t id, TItemGroup* group) : TDeal(id, group) { FKindText = "RO"; }
    uint32_t Color() override;
    TFix4 Price2() override { return ClosePrice; }
    uint8_t Kind() override { return uint8_t(Direction); }
    TFix4 Price() override { return FPrice; }
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    void EditDlg() override;
    bool IsDirect() const override { return true; }
    bool CanChange() const override { return CanChangeFlag != 0; }
    void SetCanChange(bool allow, int state = -1) override;
    bool IsClose() const { return IsCloseFlag != 0; }
    // The six texts of the signed repo reports, computed by the repo dialog.
    void GetCalcValues(std::string (&texts)[6]);

    std::string PartnerName;
    uint32_t OwnFirmID = 0, PartFirmID = 0;
    TFix4 ClosePrice;
    int32_t CloseDate = 0;
    uint8_t IsCloseFlag = 0;
    int8_t CurrGroup = 0;
    uint32_t KredInstrID = 0, KredCnt = 0;
    TFix4 ZOpenPrice;
    uint8_t CanChangeFlag = 0;
    TFix4 RepoOpenPrice;
    int32_t RepoOpenDate = 0;
    TFix4 SupportKoeff, RiskLevel, RepoTax, CloseVolume;

protected:
    void AddKindOptions() override;
    void FillDllKind(TDllDeal& record) override;
    void LogConfirm() override;
    void LogReject() override;
    void PlayReadSounds(uint32_t) override {}

private:
    std::string PartFirmNick();
};

// Every live deal record, each once, in the order they were created.
const std::vector<TDeal*>& DealList();
// The first deal of the list with the instrument and serial number, or none.
TDeal* FindListedDeal(uint32_t instrId, uint32_t serial);

void RegisterDealClasses();

// The deals window's signed deal reports: fill the deal-report selection and
// ask the server for the report.  RequestDealReport names the deal alone;
// RequestMarketDealReport every deal the window shows, in its order, of the
// deal's market and of the deal's kind (repo or not; every kind in the
// auto-repo market).  More than 100 such deals send nothing.
void RequestDealReport(TItem& deal);
void RequestMarketDealReport(TItem& deal, const std::vector<TItem*>& shown);
