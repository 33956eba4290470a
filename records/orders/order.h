#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"
#include "core/values/short_text.h"
#include "records/instrument/instr_hosts.h"
#include "records/orders/order_hosts.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TInstrument;

// Bits of an order's status word.
enum TOrderStatusBit : uint32_t {
    osLimit = 1,
    osTrade = 2,
    osUserRemoved = 8,
    osOperRemoved = 16,
    osSysRemoved = 32,
    osDeal = 64,
    osBrokRemoved = 128,
    osWaitsConf = 256,
    osRejectedConf = 512,
};

// An order on the market: the user's own or anybody else's.  Every kind
// carries the fields up to MO (positions 2 to 22 of its option list); the
// offer kinds (direct and repo, TOfferOrder) also the firms of the offer.  Each class
// adds its fields and says which fields travel how.
class TOrder : public TItem, public TInstrOrder {
public:
    explicit TOrder(TOpList* opList) : TItem(opList) {}
    TOrder(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    ~TOrder() override;

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    // Every order class has one layout.
    int LayoutKey() override { return 0; }
    void SetupShared() override;
    TFix4 Price() override { return FPrice; }
    uint8_t WndType() override { return 15; }
    void SendDel() override { Remove(); }
    void AddItem(int64_t windowGID) override;

    virtual bool IsRemoved() { return false; }
    // Writes the user-action record of the order's removal.
    virtual void LogRemove() {}
    virtual std::string GetOpeningYield();
    virtual int32_t RemovedDate() { return 0; }
    virtual int32_t RemovedTime() { return 0; }
    // Publishes the order to the trading API library, with the text as the
    // account name when it is not empty.
    virtual void PublishDLL(const std::string& accountName);
    virtual TOrder* OrderItem() { return this; }
    virtual TOrder* OrderItem2() { return this; }
    virtual std::string ClassName() { return "TOrder"; }

    // The withdrawal request.
    void Remove() override;
    // An outside program's confirmation: the order's confirm command, which
    // acts only on an order waiting for it and only for a confirming user.
    void Confirm() override { DoCommand(2); }
    uint32_t OrderNumber() const override { return Number; }
    uint32_t OwnOrderNumber() const override { return uint32_t(Ord); }
    double OrderPrice() const override { return FPrice; }
    uint32_t QuoteQty() const override { return Quantity; }
    // The order's record for the trading API library.
    TDllOrder DllRecord(const std::string& accountName);

    // ---- accessors -------------------------------------------------------
    // Counts in sums and quote lines: neither waiting for nor refused by the
    // confirmation system.
    bool ConfOk() const override { return (FStatus & (osWaitsConf | osRejectedConf)) == 0; }
    uint32_t Volume() const override { return Quantity; }
    uint32_t VolRest() const override { return RestQuantity; }
    uint32_t Status() const { return uint32_t(FStatus); }
    int32_t Time() const { return RegTime; }
    int32_t Date() const { return RegDate; }
    std::string_view NumberText() const { return FNumberText; }
    TItem* TrdAcc() const;
    TInstrument* Instr();
    bool InOrderList() const { return FListIndex >= 0; }

    // ---- fields carried in letters -------------------------------------
    // Widest first, so that the order leaves no gaps and a derived class's
    // small fields fill the tail of its base: a market holds a hundred
    // thousand orders.
    TShortText FNumberText;
    TShortText ExtraText;
    TFix4 FPrice;
    TFix4 AverPrice;
    TFix4 VolContr;
    TFix4 RestVolContr;
    TFix4 OpeningYield;
    uint32_t Number = 0;
    uint32_t UserID = 0;
    uint32_t TrdAccID = 0;
    uint32_t Quantity = 0;
    uint32_t RestQuantity = 0;
    int32_t FStatus = 0;      // TOrderStatusBit
    int32_t RegTime = 0;
    int32_t RegDate = 0;
    int32_t Fiz = 0;
    int32_t Ord = 0;          // the trading API library's own number
    int32_t Tran = 0;         // the transit order entered for
    // Not a field: the instrument's ID, for the instrument column.
    uint32_t InstrID = 0;
    int8_t Direction = 0;     // 0 buy, 1 sell
    int8_t Razdel = 0;
    int8_t MO = 0;

protected:
    struct TCommonFlags {
        uint32_t Price, Quantity, Rest, RegTime;
    };
    // Which of the common fields the class's requests carry.
    struct TCommonProfile;
    // Positions 6 to 22, with the flags and the request profile of the class.
    void AddCommonOptions(const TCommonFlags& flags, const TCommonProfile& profile);
    // Files the order in OrderList unless it is there.
    void FileInOrderList();
    // The removal bits a root or operator user sets, else a user's.
    static int32_t RemovalBit();
    // The fields of the removal and decline records.
    void FillLog(TOrderLogRecord& record, bool withAccount);

private:
    int32_t FListIndex = -1; // place in OrderList, -1 while not filed
};

// Every limit, removed limit, periodic, direct, removed direct, repo and
// removed repo order read since start, each once, in no particular order;
// an order leaves it when destroyed.
const std::vector<TOrder*>& OrderList();

// The orders entered in the order entry dialog.
class TIntOrder : public TOrder {
public:
    using TOrder::TOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    void EditDlg() override;
    void CreateRefused() override;

    uint8_t CDState = 0; // depository check: 0 waits, 1 sent, 2 done, 3 rejected, 4 none needed

protected:
    // The form the order is entered and shown in.
    virtual TOrderForm EntryForm() const;
    // Confirms the order, or rejects it once the user agrees; a name of its
    // own, so that the record's Confirm() stays in reach of the subclasses.
    void AnswerConfirmation(bool reject);
};

class TLimOrder : public TIntOrder {
public:
    static constexpr int16_t kObjType = 53;
    using TIntOrder::TIntOrder;
    ~TLimOrder() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    void LogRemove() override;

    // The line with QuoteLineID in the quote group of the instrument.
    TItem* FindQuoteLine();
    // A limit order's line of the quote book shows its visible quantity.
    uint32_t QuoteQty() const override { return LineQuantity; }

    uint8_t MM = 0;
    uint8_t ExtraFlag = 0;
    int8_t Period = 0;
    uint32_t Hidden = 0;
    uint32_t LineQuantity = 0;
    uint32_t QuoteLineID = 0;
    int32_t ExpTime = 0;
    int32_t ExpDate = 0;
    TFix4 TODPrice, TODVolume, TomSptPrice, TomSptVolume;

protected:
    // Positions 25 to 36 (23 to 34 of a periodic order).
    void AddLimitOptions();
};

class TDelLimOrder : public TLimOrder {
public:
    static constexpr int16_t kObjType = 59;
    using TLimOrder::TLimOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return 16; }
    bool IsRemoved() override { return true; }
    int32_t RemovedDate() override { return FRemovedDate; }
    int32_t RemovedTime() override { return FRemovedTime; }

    int32_t FRemovedTime = 0, FRemovedDate = 0;
    uint32_t RemovedByID = 0;
};

// A preliminary periodic two-sided order.
class TBLimOrder : public TLimOrder {
public:
    static constexpr int16_t kObjType = 97;
    explicit TBLimOrder(TOpList* opList);
    TBLimOrder(uint32_t id, TItemGroup* group);
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return 30; }
    int Compare(TItem* other, int columnId) override;

    TFix4 BPrice;
    uint32_t BVolume = 0;
    TFix4 BVolContr;
    int8_t Daily = 0;
    TFix4 SellOpeningYield, BOpeningYield;
    uint32_t BTrdAccID = 0;

protected:
    TOrderForm EntryForm() const override;
};

class TTrdOrder : public TIntOrder {
public:
    static constexpr int16_t kObjType = 54;
    using TIntOrder::TIntOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }

    uint8_t TotalVolumeOnly = 0, OnePriceOnly = 0, ClearRest = 0;
};

class TDelTrdOrder : public TTrdOrder {
public:
    static constexpr int16_t kObjType = 60;
    using TTrdOrder::TTrdOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return 16; }
    bool IsRemoved() override { return true; }
    int32_t RemovedDate() override { return FRemovedDate; }
    int32_t RemovedTime() override { return FRemovedTime; }

    int32_t FRemovedTime = 0, FRemovedDate = 0;
    uint32_t RemovedByID = 0;
};

// The orders addressed to one counterparty firm or answering such an offer.
class TOfferOrder : public TOrder {
public:
    using TOrder::TOrder;
    // Addressed to the user's firm.
    bool Active() override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    std::string ChildCaption() override;
    void OpenChild() override;
    void ReadFrom(TLetter& letter, uint32_t flag) override;

    // The removal that the row's commands send.
    void Decline();
    virtual void LogDecline() = 0;
    // Applies the rule that other firms' trade accounts are not shown.
    void ApplyAccountRule();
    // Re-applies it to every offer order of OrderList (the user's firm has
    // become known).
    static void ReapplyAccountRules();
    // The logged-on user's own record has arrived: the rule is applied again
    // when the firm it gives differs from the one the orders were shown for.
    static void UserRecordArrived();

    // The firms of the offer; only the offer kinds carry them.
    uint32_t SenderFirmID = 0;
    uint32_t CounterpartyFirmID = 0;
    uint32_t AnsweredOrderID = 0;

protected:
    virtual bool KeepsEveryAccount() { return false; }
    virtual TOrderForm EntryForm() const = 0;
    virtual TOrderForm AnswerForm() const = 0;
    // The instrument test of the row's commands.
    bool CommandsOffered();
    virtual bool MeetOffered();
    // The trade account the server sent, kept while it is not shown.
    uint32_t FSentTrdAccID = 0;
};

class TDirOrder : public TOfferOrder {
public:
    static constexpr int16_t kObjType = 55;
    using TOfferOrder::TOfferOrder;
    uint32_t Color() override { return 0x008000; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void EditDlg() override;
    void LogRemove() override;
    void LogDecline() override;
    // Fills this record as the answer to the offer.
    void Satisfy(TDirOrder* offer);

    int32_t PayDate = 0;
    int8_t Settlement = 0;
    std::string BillTerm, BillPlace;
    TFix4 BillRate;
    std::string BillExtra, BillAvalist, BillNominal;

protected:
    TOrderForm EntryForm() const override;
    TOrderForm AnswerForm() const override;
};

class TDelDirOrder : public TDirOrder {
public:
    static constexpr int16_t kObjType = 61;
    using TDirOrder::TDirOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return 16; }
    bool Active() override { return false; }
    bool IsRemoved() override { return true; }
    int32_t RemovedDate() override { return FRemovedDate; }
    int32_t RemovedTime() override { return FRemovedTime; }

    int32_t FRemovedTime = 0, FRemovedDate = 0;
    uint32_t RemovedByID = 0;
};

class TRepoOrder : public TOfferOrder {
public:
    static constexpr int16_t kObjType = 77;
    using TOfferOrder::TOfferOrder;
    uint32_t Color() override { return CounterpartyFirmID ? 0x800080 : 0x000080; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    void EditDlg() override;
    void CreateRefused() override;
    void LogRemove() override;
    void LogDecline() override;
    std::string GetOpeningYield() override;
    std::string ClassName() override { return "TRepoOrder"; }
    void Satisfy(TRepoOrder* offer);
    // Whole days from the trading day to the close date.
    int Days();
    // The repo yield in percent a year; 0 without days or price.
    TFix2 CalcYield();

    TFix4 ClosePrice;
    int32_t CloseDate = 0;
    int8_t CurrencyGroup = 0;
    uint32_t AutoRepoInstrID = 0;
    uint32_t ZalogCnt = 0;
    uint32_t QuoteLineID = 0;
    TFix4 SupportKoeff, RiskLevel, RepoTax, CloseVolume;

protected:
    bool KeepsEveryAccount() override;
    TOrderForm EntryForm() const override;
    TOrderForm AnswerForm() const override;
    bool MeetOffered() override;
};

class TDelRepoOrder : public TRepoOrder {
public:
    static constexpr int16_t kObjType = 78;
    using TRepoOrder::TRepoOrder;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    uint8_t WndType() override { return 16; }
    bool Active() override { return false; }
    bool IsRemoved() override { return true; }
    int32_t RemovedDate() override { return FRemovedDate; }
    int32_t RemovedTime() override { return FRemovedTime; }

    int32_t FRemovedTime = 0, FRemovedDate = 0;
    uint32_t RemovedByID = 0;
};

// The trade account's orders of OrderList publish themselves again with the
// account's new name.
void RepublishAccountOrders(uint32_t trdAccId, const std::string& name);

// Registers the nine order classes, in their fixed order.
void RegisterOrderClasses();
