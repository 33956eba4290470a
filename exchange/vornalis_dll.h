#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <string>

// The workstation's one binding of the trading API library: loads the
// library by name at start, looks up its exports into a fixed table and
// offers one call operation per export the workstation uses.  The library
// stays loaded until the process ends.  No operation asks whether the user
// may use the library: every caller asks CurUserDll() first.
class TVornalisDLL {
public:
    // Loads "lib<name>.so" from the usual places (a name holding a slash is
    // taken as a path) and binds every export; raises Exception with
    // "LoadLibrary #" or "GetProcAddress _<export> #" and the code.  The
    // process's current folder is kept.
    explicit TVornalisDLL(const std::string& loadName);
    TVornalisDLL(const TVornalisDLL&) = delete;
    TVornalisDLL& operator=(const TVornalisDLL&) = delete;

    // Raises Exception with the text followed by the code in decimal.
    [[noreturn]] static void RaiseError(const std::string& text, int code);

    // ---- statuses of requests -----------------------------------------------
    void putOrderStatus(int32_t key, int32_t status);
    void putConfOrderStatus(int32_t key, int32_t status);
    void putSatisfyOrderStatus(int32_t key, int32_t status);
    void putDelOrderStatus(int32_t key, int32_t status);
    void putRepoConfirmStatus(int32_t key, int32_t status);
    void putTransitStatus(int32_t key, int32_t status);
    void putDealConfirmStatus(int32_t key, int32_t status);
    void putTransitConfirmStatus(int32_t key, int32_t status);

    // ---- taking requests (an all-zero record when none waits) ----------------
    TDllOrder getOrder();
    TDllPriceDohod getPriceDohod();
    void putPriceOrDohod(int32_t instrId, double value);
    uint8_t getShortQuotListStatus();
    int32_t getInstrForList();
    TDllOrderRequest getConfOrder();
    TDllSatisfy getSatisfyOrder();
    TDllOrderRequest getDelOrder();
    TDllActionRequest getRepoConfirm();
    TDllTransit getTransit();
    TDllActionRequest getDealConfirm();
    TDllActionRequest getTransitConfirm();

    // ---- publishing: false when the library's table has no room for it ------
    bool putOrderARM(const TDllOrder& rec);
    bool putInstrument(const TDllInstrument& rec);
    // A line out of the list's range raises "putShortQuot error #".
    void putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest, int32_t index);
    void putShortQuotListStatus();
    bool putRepoInfoARM(const TDllRepoInfo& rec);
    bool putDealARM(const TDllDeal& rec);
    bool putTransitARM(const TDllTransit& rec);

    // ---- the records a published table holds --------------------------------
    int32_t getOrderCount();
    int32_t getInstrumentCount();
    int32_t getRepoInfoCount();
    int32_t getDealCount();
    int32_t getTransitCount();

    // ---- control block --------------------------------------------------------
    void putClientVersion(int32_t version);
    void putTime(int32_t packedTime);
    void putDate(int32_t packedDate);
    void putLoadStatus(int32_t status);
    int32_t getAskFiles();
    void putFilesStatus(int32_t status);

    // The exports bound, in the order of their lookup.
    static constexpr int kExports = 87;
    static const char* const ExportNames[kExports];

private:
    template <class F> F fn(int index) const { return reinterpret_cast<F>(Fn[index]); }
    void* Fn[kExports] = {};
};

// The program-wide binding; BindVornalis builds it once at start (before any
// window), and VornalisDLL() raises Exception when nothing is bound.
void BindVornalis(const std::string& loadName);
bool VornalisBound();
TVornalisDLL& VornalisDLL();
