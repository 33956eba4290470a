#pragma once
#include "exchange/library_full.h"
#include "tradeapi/Vornalis.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>


// The workstation's one binding of the trading API library: loads the
// library by name at start, looks up its exports into a fixed table and
// offers one call operation per export the workstation uses.  The library
// stays loaded until the process ends.  No operation asks whether the user
// may use the library: every caller asks CurUserDll() first.
//
// The workstation never waits for a table lock an outside program holds
// (that program may hang or be stopped): a take that finds its table locked
// finds nothing this time, and a write (a status, an answer, a published
// record, the control block) that finds it locked is kept and tried again
// by RetryWrites, in the order written; later writes queue behind it.  A
// kept record or control-block value is replaced by a newer one of the
// same record or field.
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

    // ---- publishing: a record the table has no room for goes to the report --
    void putOrderARM(const TDllOrder& rec);
    void putInstrument(const TDllInstrument& rec);
    // A line out of the list's range raises "putShortQuot error #".
    void putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest, int32_t index);
    void putShortQuotListStatus();
    void putRepoInfoARM(const TDllRepoInfo& rec);
    void putDealARM(const TDllDeal& rec);
    void putTransitARM(const TDllTransit& rec);
    // Whether the instruments table holds exactly this record, or a kept
    // write of it will put exactly it there; not while another process
    // holds the table's lock.
    bool holdsInstrument(const TDllInstrument& rec);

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

    // ---- writes kept while their table was locked -----------------------------
    // Tries the kept writes, oldest first, up to the first whose table is
    // still locked.
    void RetryWrites();
    size_t PendingWrites() const { return Pending.size(); }
    // Library calls of this process that found their table locked so far.
    uint32_t LockMisses();

    // The exports bound, in the order of their lookup.
    static constexpr int kExports = 90;
    static const char* const ExportNames[kExports];

private:
    template <class F> F fn(int index) const { return reinterpret_cast<F>(Fn[index]); }
    // One write into the library: false when its table was locked.
    using TWrite = std::function<bool()>;
    struct TKept {
        uint64_t Key; // the record or field it writes; 0: none to replace
        TWrite Write;
        std::string Record; // the bytes a kept publication writes
    };
    // Runs a library call; false when the call found its table locked.
    template <class Call> bool locked(Call&& call);
    // Runs the write at once when nothing is kept before it; only a write
    // that found its table locked is kept, so a publication costs no copy of
    // its record on the heap.
    template <class Write> void write(uint64_t key, Write&& w, std::string_view record = {});
    void keep(uint64_t key, TWrite w, std::string_view record);
    void refused(TLibraryTable table);

    void* Fn[kExports] = {};
    TLibraryFullReport Full{*this}; // where refused publications are reported
    std::list<TKept> Pending;
    std::unordered_map<uint64_t, std::list<TKept>::iterator> PendingByKey;
};

// The program-wide binding; BindVornalis builds it once at start (before any
// window), and VornalisDLL() raises Exception when nothing is bound.
void BindVornalis(const std::string& loadName);
bool VornalisBound();
TVornalisDLL& VornalisDLL();
