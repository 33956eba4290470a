/*
 * Loads the trading API library at run time, resolves its exports by name into a table of
 * addresses, and forwards calls through that table under the signatures the API header declares.
 * Takes, counts and quote-list calls go straight to the library. Statuses, published records and
 * control values other than the client version pass through write(), which tells a locked table
 * from a completed write by the library's miss counter and queues what did not get through;
 * RetryWrites later empties that queue from the front. BindVornalis must have succeeded before
 * VornalisDLL() can hand out the shared instance.
 */
#include "exchange/vornalis_dll.h"

#include "exchange/library_full.h"
#include "platform/exception.h"
#include "tradeapi/lock_wait.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// The bound exports in the order of their lookup.
#define VORNALIS_EXPORTS(X)                                                                    \
    X(putOrder) X(putOrderPtr) X(getOrderStatus) X(getOrderCount) X(getOrderByNum)             \
    X(getOrderById) X(putOrderStatus) X(putOrderARM) X(getOrder) X(getNextOrder)               \
    X(getOrderByOrderNum)                                                                      \
    X(getInstrumentCount) X(getInstrumentByNum) X(getInstrumentByName)                         \
    X(getInstrumentByNamePtr) X(getInstrumentById) X(putInstrument) X(getInstrumentByNin)      \
    X(getPriceFromDohod) X(getDohodFromPrice) X(getPriceDohod) X(putPriceOrDohod)              \
    X(getQuotList) X(getQuot) X(getShortQuotListStatus) X(getInstrForList) X(putShortQuot)     \
    X(putShortQuotListStatus)                                                                  \
    X(putConfOrder) X(getConfOrderStatus) X(getConfOrder) X(putConfOrderStatus)                \
    X(putSatisfyOrder) X(getSatisfyOrderStatus) X(getSatisfyOrder) X(putSatisfyOrderStatus)    \
    X(putDelOrder) X(getDelOrderStatus) X(getDelOrder) X(putDelOrderStatus)                    \
    X(putRepoConfirm) X(getRepoConfirmStatus) X(getRepoConfirm) X(putRepoConfirmStatus)        \
    X(getRepoInfoCount) X(getRepoInfoByNum) X(getRepoInfoById) X(getRepoInfoByCloseId)         \
    X(putRepoInfoARM)                                                                          \
    X(getDealCount) X(getDealByNum) X(getDealById) X(putDealARM)                               \
    X(getTransitCount) X(getTransitByNum) X(getTransitById) X(putTransitARM) X(getNextTransit) \
    X(putTransit) X(putTransitPtr) X(getTransitStatus) X(putTransitStatus) X(getTransit)       \
    X(getClientVersion) X(putClientVersion) X(getDllVersion) X(getTime) X(putTime) X(getDate)  \
    X(putDate) X(getLoadStatus) X(putLoadStatus) X(askFiles) X(getAskFiles)                    \
    X(getFilesStatus) X(putFilesStatus)                                                        \
    X(clearOrderList) X(clearTransitList) X(clearDealList)                                     \
    X(putDealConfirm) X(getDealConfirmStatus) X(getDealConfirm) X(putDealConfirmStatus)        \
    X(putTransitConfirm) X(getTransitConfirmStatus) X(getTransitConfirm)                       \
    X(putTransitConfirmStatus) X(setLockWait) X(getLockMisses) X(getLoadFault)

// Each value is an index into both Fn and ExportNames. All three follow the same macro list, so an
// export may be inserted anywhere in it without breaking the match.
enum Export {
#define VORNALIS_ENUM(name) e_##name,
    VORNALIS_EXPORTS(VORNALIS_ENUM)
#undef VORNALIS_ENUM
        eCount
};
// Fn and ExportNames are sized by the header's constant, so a change to the list has to be matched
// there before this compiles.
static_assert(eCount == TVornalisDLL::kExports);

// The codes the binding reports: no library file, no such export.
constexpr int kModuleNotFound = 126;
constexpr int kProcNotFound = 127;
// A library whose start failed: its tables could not be opened.
constexpr int kInitFailed = 1114;

// "abc" becomes "libabc.so", which dlopen looks for in its search path; "/opt/abc.so" holds a
// slash and is used as it stands.
std::string fileName(const std::string& loadName)
{
    return loadName.find('/') != std::string::npos ? loadName : "lib" + loadName + ".so";
}

// The library's message for a missing export; the quote-list entries carry
// two blanks before the "#", as the operators know them.
std::string missingText(const std::string& name)
{
    const bool quotes = name == "getShortQuotListStatus" || name == "getInstrForList"
        || name == "putShortQuot" || name == "putShortQuotListStatus";
    // The text ends in "#" because RaiseError appends the code: "GetProcAddress _getOrder #127",
    // but "GetProcAddress _putShortQuot  #127" with two blanks.
    return "GetProcAddress _" + name + (quotes ? "  #" : " #");
}

// The static lives inside a function, so it exists from the first call on, whatever order the
// program's other statics are built in.
std::unique_ptr<TVornalisDLL>& instance()
{
    static std::unique_ptr<TVornalisDLL> dll;
    return dll;
}

} // namespace

// Takes the function type from the API header without linking to the function. The "::" is needed
// because the members carry the same names as the exports. dlsym matches names alone, so a library
// whose signatures differ from the header would still bind.
#define CALL(name) fn<decltype(&::name)>(e_##name)

const char* const TVornalisDLL::ExportNames[kExports] = {
#define VORNALIS_NAME(name) #name,
    VORNALIS_EXPORTS(VORNALIS_NAME)
#undef VORNALIS_NAME
};

void TVornalisDLL::RaiseError(const std::string& text, int code)
{
    throw Exception(text + std::to_string(code));
}

TVornalisDLL::TVornalisDLL(const std::string& loadName)
{
    // The library moves nothing, but a library of another build may: the
    // workstation keeps its own current folder whatever loading did.
    std::error_code ec;
    // If the folder cannot be read, ec stays set and the restoring step below is skipped, as there
    // is nothing valid to go back to.
    const auto folder = std::filesystem::current_path(ec);
    const std::string name = fileName(loadName);
    // RTLD_NOW resolves the library's own undefined functions here, so an unmet dependency fails
    // the load instead of a later call. RTLD_LOCAL keeps its symbols from being used to resolve
    // libraries loaded afterwards.
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && name.find('/') == std::string::npos) {
        // As on the original platform, the program's own folder is searched
        // too (a run-time path is not always honoured, e.g. under sanitizers).
        std::error_code exeError;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
        if (!exeError)
            handle = dlopen((exe.parent_path() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    // Done before the handle is tested, so that a failed load, which leaves by an exception, keeps
    // the folder too.
    if (!ec)
        std::filesystem::current_path(folder, ec);
    if (!handle)
        RaiseError("LoadLibrary #", kModuleNotFound);
    // Every export must be present, including those no member here calls; the first one missing,
    // in list order, is the one named in the message.
    for (int i = 0; i < kExports; ++i) {
        Fn[i] = dlsym(handle, ExportNames[i]);
        if (!Fn[i])
            RaiseError(missingText(ExportNames[i]), kProcNotFound);
    }
    // A library without its tables would take no order and publish nothing,
    // and no outside program would be told: its load fails, naming the table.
    char fault[512] = {};
    // Has to follow the loop, since CALL reads the filled table. The buffer starts zeroed, so the
    // message stays a valid string even if nothing is written to it. Here the code precedes the
    // text, "LoadLibrary #1114: ...", which is why RaiseError is not used.
    if (CALL(getLoadFault)(fault, int32_t(sizeof fault)) != 0) {
        dlclose(handle);
        throw Exception("LoadLibrary #" + std::to_string(kInitFailed) + ": " + fault);
    }
    // The poll and the publications run on the user-interface thread.
    CALL(setLockWait)(0);
}

uint32_t TVornalisDLL::LockMisses() { return CALL(getLockMisses)(); }

// Runs the call between two readings of the miss counter; an unchanged counter means the table was
// reached. Any miss between the readings is charged to this call, so nothing else that uses the
// library belongs inside it. Comparing for equality keeps the test right when the counter wraps
// around.
template <class Call> bool TVornalisDLL::locked(Call&& call)
{
    const uint32_t before = LockMisses();
    call();
    return LockMisses() == before;
}

// With anything already queued, w is not even tried, because it would overtake older writes.
// Otherwise it runs at once and is queued only if it returns false. The same callable is run again
// later, so it must own its data and not refer to the caller's locals.
template <class Write> void TVornalisDLL::write(uint64_t key, Write&& w, std::string_view record)
{
    if (Pending.empty() && w())
        return;
    keep(key, TWrite(std::forward<Write>(w)), record);
}

// Key 0 is queued without looking for an older entry. For any other key the older entry is dropped
// and the new one goes to the back, not into the old place: with A, B queued, a newer A leaves B,
// A.
void TVornalisDLL::keep(uint64_t key, TWrite w, std::string_view record)
{
    if (key != 0) {
        if (auto found = PendingByKey.find(key); found != PendingByKey.end())
            Pending.erase(found->second);
    }
    // The record's bytes are copied here, as the view points into the caller's record, which may
    // be gone by the time of the retry. The list matters as well: its iterators stay valid while
    // other entries come and go, and PendingByKey relies on that.
    Pending.push_back({key, std::move(w), std::string(record)});
    if (key != 0)
        PendingByKey[key] = std::prev(Pending.end());
}

// Entries leave the queue only after their write returned true. The first one still locked ends
// the pass, even if later entries go to free tables, since skipping it would change the order of
// writing.
void TVornalisDLL::RetryWrites()
{
    while (!Pending.empty()) {
        // A write may report a full table, and the report reads the library.
        TWrite w = Pending.front().Write;
        if (!w())
            return;
        // The index entry goes before the list entry, so PendingByKey does not keep an iterator to
        // an erased element.
        if (const uint64_t key = Pending.front().Key)
            PendingByKey.erase(key);
        Pending.pop_front();
    }
}

// Reached from a first attempt and from a retry alike, because the check for a full table is part
// of the queued callable.
void TVornalisDLL::refused(TLibraryTable table)
{
    Full.Refused(table);
}

// The record or field a kept write replaces.
namespace {
// Kinds start at 1, so a key built from any of them differs from 0, the mark for "replaces
// nothing", even with ID 0.
enum class TKeyKind : uint64_t { Instrument = 1, Order, Deal, Transit, RepoInfo, Time, Date, LoadStatus, FilesStatus };
// The kind fills the upper 32 bits and the ID the lower: Order with ID 5 gives 0x200000005. The
// cast to uint32_t stops a negative ID from spreading its sign bits over the kind; Order with -1
// gives 0x2FFFFFFFF.
uint64_t keyOf(TKeyKind kind, int32_t id = 0) { return uint64_t(kind) << 32 | uint32_t(id); }
// A view, not a copy: it is valid as long as rec is.
template <class Record> std::string_view bytesOf(const Record& rec)
{
    return {reinterpret_cast<const char*>(&rec), sizeof rec};
}
} // namespace

// Queued under key 0: two statuses for the same request are both kept and both delivered, in the
// order given.
#define STATUS(name)                                                                               \
    void TVornalisDLL::name(int32_t key, int32_t status)                                           \
    {                                                                                              \
        write(0, [this, key, status] { return locked([&] { CALL(name)(key, status); }); });        \
    }
STATUS(putOrderStatus)
STATUS(putConfOrderStatus)
STATUS(putSatisfyOrderStatus)
STATUS(putDelOrderStatus)
STATUS(putRepoConfirmStatus)
STATUS(putTransitStatus)
STATUS(putDealConfirmStatus)
STATUS(putTransitConfirmStatus)
#undef STATUS

// Each take copies the record into a zeroed buffer of ours.
#define TAKE(Type, name)                                                                           \
    Type TVornalisDLL::name()                                                                      \
    {                                                                                              \
        Type rec{};                                                                                \
        CALL(name)(&rec);                                                                          \
        return rec;                                                                                \
    }
TAKE(TDllOrder, getOrder)
TAKE(TDllPriceDohod, getPriceDohod)
TAKE(TDllOrderRequest, getConfOrder)
TAKE(TDllSatisfy, getSatisfyOrder)
TAKE(TDllOrderRequest, getDelOrder)
TAKE(TDllActionRequest, getRepoConfirm)
TAKE(TDllTransit, getTransit)
TAKE(TDllActionRequest, getDealConfirm)
TAKE(TDllActionRequest, getTransitConfirm)
#undef TAKE

void TVornalisDLL::putPriceOrDohod(int32_t instrId, double value)
{
    // Also key 0, so several values for one instrument are each written in turn.
    write(0, [this, instrId, value] { return locked([&] { CALL(putPriceOrDohod)(instrId, value); }); });
}
uint8_t TVornalisDLL::getShortQuotListStatus() { return CALL(getShortQuotListStatus)(); }
int32_t TVornalisDLL::getInstrForList() { return CALL(getInstrForList)(); }

// A publication of a record with an ID replaces a kept one of the same ID;
// records without one are never merged.
#define PUBLISH(Type, name, kind, idField, table)                                                  \
    void TVornalisDLL::name(const Type& rec)                                                       \
    {                                                                                              \
        const uint64_t key = rec.idField != 0 ? keyOf(TKeyKind::kind, rec.idField) : 0;            \
        write(key, [this, rec] {                                                                   \
            uint8_t stored = 0;                                                                    \
            if (!locked([&] { stored = CALL(name)(rec); }))                                        \
                return false;                                                                      \
            if (stored != 0)                                                                       \
                refused(TLibraryTable::table);                                                     \
            return true;                                                                           \
        }, bytesOf(rec));                                                                          \
    }
// The lambda holds its own copy of the record, so a retry writes what was published at the time of
// the call. A nonzero result means the record was refused; it is reported and counts as done,
// since returning false would block the queue behind it. The report is made outside locked(), so
// misses it causes are not taken for a locked table here.
PUBLISH(TDllOrder, putOrderARM, Order, serial, Orders)
PUBLISH(TDllInstrument, putInstrument, Instrument, instrId, Instruments)
PUBLISH(TDllRepoInfo, putRepoInfoARM, RepoInfo, openDeal, RepoInfos)
PUBLISH(TDllDeal, putDealARM, Deal, dealId, Deals)
PUBLISH(TDllTransit, putTransitARM, Transit, number, Transits)
#undef PUBLISH

bool TVornalisDLL::holdsInstrument(const TDllInstrument& rec)
{
    // ID 0 is also what a free slot holds: such a record is always offered.
    if (rec.instrId == 0)
        return false;
    // A kept write is looked at before the table because it will overwrite what the table holds
    // now; comparing with the table could call a record current that is about to be replaced.
    if (auto kept = PendingByKey.find(keyOf(TKeyKind::Instrument, rec.instrId)); kept != PendingByKey.end())
        return kept->second->Record == bytesOf(rec);
    // A table locked by another process reads as zeros, which no record is.
    TDllInstrument held;
    CALL(getInstrumentById)(&held, rec.instrId);
    // Compares raw bytes, so any padding counts too. A difference there makes the answer false,
    // which is the same as for a changed record.
    return std::memcmp(&held, &rec, sizeof rec) == 0;
}

// Goes straight to the library and is not queued on failure; the code in the message is errno.
void TVornalisDLL::putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest, int32_t index)
{
    if (CALL(putShortQuot)(price, buyQty, sellQty, rest, index) != 0)
        RaiseError("putShortQuot error #", errno);
}

void TVornalisDLL::putShortQuotListStatus() { CALL(putShortQuotListStatus)(); }

// The counts come from the library at each call. Publications still waiting in Pending are not
// among them until RetryWrites has stored them.
int32_t TVornalisDLL::getOrderCount() { return CALL(getOrderCount)(); }
int32_t TVornalisDLL::getInstrumentCount() { return CALL(getInstrumentCount)(); }
int32_t TVornalisDLL::getRepoInfoCount() { return CALL(getRepoInfoCount)(); }
int32_t TVornalisDLL::getDealCount() { return CALL(getDealCount)(); }
int32_t TVornalisDLL::getTransitCount() { return CALL(getTransitCount)(); }

// Bypasses the queue, so it can reach the library ahead of writes kept earlier.
void TVornalisDLL::putClientVersion(int32_t version) { CALL(putClientVersion)(version); }
#define CONTROL(name, kind)                                                                        \
    void TVornalisDLL::name(int32_t value)                                                         \
    {                                                                                              \
        write(keyOf(TKeyKind::kind), [this, value] { return locked([&] { CALL(name)(value); }); }); \
    }
// One key per field, with ID 0: of two times set while the queue is blocked only the later is
// kept, while a date waiting beside it is untouched.
CONTROL(putTime, Time)
CONTROL(putDate, Date)
CONTROL(putLoadStatus, LoadStatus)
CONTROL(putFilesStatus, FilesStatus)
#undef CONTROL
int32_t TVornalisDLL::getAskFiles() { return CALL(getAskFiles)(); }

#undef CALL

// Once bound, further calls do nothing, whatever name they pass. If the constructor raises, the
// pointer stays empty and a later call may try again.
void BindVornalis(const std::string& loadName)
{
    if (!instance())
        instance() = std::make_unique<TVornalisDLL>(loadName);
}

bool VornalisBound() { return instance() != nullptr; }

// Nothing here resets the instance, so a reference, once obtained, stays good until the program's
// statics are destroyed.
TVornalisDLL& VornalisDLL()
{
    if (!instance())
        throw Exception("The trading API library is not bound");
    return *instance();
}
