#include "exchange/vornalis_dll.h"

#include "platform/exception.h"

#include <dlfcn.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>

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
    X(putTransitConfirmStatus)

enum Export {
#define VORNALIS_ENUM(name) e_##name,
    VORNALIS_EXPORTS(VORNALIS_ENUM)
#undef VORNALIS_ENUM
        eCount
};
static_assert(eCount == TVornalisDLL::kExports);

// The codes the binding reports: no library file, no such export.
constexpr int kModuleNotFound = 126;
constexpr int kProcNotFound = 127;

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
    return "GetProcAddress _" + name + (quotes ? "  #" : " #");
}

std::unique_ptr<TVornalisDLL>& instance()
{
    static std::unique_ptr<TVornalisDLL> dll;
    return dll;
}

} // namespace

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
    const auto folder = std::filesystem::current_path(ec);
    const std::string name = fileName(loadName);
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && name.find('/') == std::string::npos) {
        // As on the original platform, the program's own folder is searched
        // too (a run-time path is not always honoured, e.g. under sanitizers).
        std::error_code exeError;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", exeError);
        if (!exeError)
            handle = dlopen((exe.parent_path() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!ec)
        std::filesystem::current_path(folder, ec);
    if (!handle)
        RaiseError("LoadLibrary #", kModuleNotFound);
    for (int i = 0; i < kExports; ++i) {
        Fn[i] = dlsym(handle, ExportNames[i]);
        if (!Fn[i])
            RaiseError(missingText(ExportNames[i]), kProcNotFound);
    }
}

void TVornalisDLL::putOrderStatus(int32_t key, int32_t status) { CALL(putOrderStatus)(key, status); }
void TVornalisDLL::putConfOrderStatus(int32_t key, int32_t status) { CALL(putConfOrderStatus)(key, status); }
void TVornalisDLL::putSatisfyOrderStatus(int32_t key, int32_t status) { CALL(putSatisfyOrderStatus)(key, status); }
void TVornalisDLL::putDelOrderStatus(int32_t key, int32_t status) { CALL(putDelOrderStatus)(key, status); }
void TVornalisDLL::putRepoConfirmStatus(int32_t key, int32_t status) { CALL(putRepoConfirmStatus)(key, status); }
void TVornalisDLL::putTransitStatus(int32_t key, int32_t status) { CALL(putTransitStatus)(key, status); }
void TVornalisDLL::putDealConfirmStatus(int32_t key, int32_t status) { CALL(putDealConfirmStatus)(key, status); }
void TVornalisDLL::putTransitConfirmStatus(int32_t key, int32_t status) { CALL(putTransitConfirmStatus)(key, status); }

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

void TVornalisDLL::putPriceOrDohod(int32_t instrId, double value) { CALL(putPriceOrDohod)(instrId, value); }
uint8_t TVornalisDLL::getShortQuotListStatus() { return CALL(getShortQuotListStatus)(); }
int32_t TVornalisDLL::getInstrForList() { return CALL(getInstrForList)(); }

bool TVornalisDLL::putOrderARM(const TDllOrder& rec) { return CALL(putOrderARM)(rec) == 0; }

bool TVornalisDLL::putInstrument(const TDllInstrument& rec) { return CALL(putInstrument)(rec) == 0; }

void TVornalisDLL::putShortQuot(double price, int32_t buyQty, int32_t sellQty, int32_t rest, int32_t index)
{
    if (CALL(putShortQuot)(price, buyQty, sellQty, rest, index) != 0)
        RaiseError("putShortQuot error #", errno);
}

void TVornalisDLL::putShortQuotListStatus() { CALL(putShortQuotListStatus)(); }

bool TVornalisDLL::putRepoInfoARM(const TDllRepoInfo& rec) { return CALL(putRepoInfoARM)(rec) == 0; }

bool TVornalisDLL::putDealARM(const TDllDeal& rec) { return CALL(putDealARM)(rec) == 0; }

bool TVornalisDLL::putTransitARM(const TDllTransit& rec) { return CALL(putTransitARM)(rec) == 0; }

int32_t TVornalisDLL::getOrderCount() { return CALL(getOrderCount)(); }
int32_t TVornalisDLL::getInstrumentCount() { return CALL(getInstrumentCount)(); }
int32_t TVornalisDLL::getRepoInfoCount() { return CALL(getRepoInfoCount)(); }
int32_t TVornalisDLL::getDealCount() { return CALL(getDealCount)(); }
int32_t TVornalisDLL::getTransitCount() { return CALL(getTransitCount)(); }

void TVornalisDLL::putClientVersion(int32_t version) { CALL(putClientVersion)(version); }
void TVornalisDLL::putTime(int32_t packedTime) { CALL(putTime)(packedTime); }
void TVornalisDLL::putDate(int32_t packedDate) { CALL(putDate)(packedDate); }
void TVornalisDLL::putLoadStatus(int32_t status) { CALL(putLoadStatus)(status); }
int32_t TVornalisDLL::getAskFiles() { return CALL(getAskFiles)(); }
void TVornalisDLL::putFilesStatus(int32_t status) { CALL(putFilesStatus)(status); }

#undef CALL

void BindVornalis(const std::string& loadName)
{
    if (!instance())
        instance() = std::make_unique<TVornalisDLL>(loadName);
}

bool VornalisBound() { return instance() != nullptr; }

TVornalisDLL& VornalisDLL()
{
    if (!instance())
        throw Exception("The trading API library is not bound");
    return *instance();
}
