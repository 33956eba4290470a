#include "tradeapi/tables.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "tradeapi/folders.h"
#include "tradeapi/lock_wait.h"

namespace tradeapi {
namespace {

// In opening order.  The short quote table is a state byte, a count and
// 2000 entries of 20 bytes; the control block has fields of its own.
constexpr TableLayout kSpecs[kTableCount] = {
    {"IPOdllmemfilemap_o1", "IPOordersto.map", 212, 1000, 212002, false},
    {"IPOdllmemfilemap_o2", "IPOordersfrom.map", 212, 60000, 12720002, false},
    {"IPOdllmemfilemap1", nullptr, 1052, 8000, 8416002, true},
    {"IPOdllmemfilemap4", nullptr, 0, 0, 40006, true},
    {"IPOdllmemfilemap7", "IPOconforders.map", 16, 1000, 16002, false},
    {"IPOdllmemfilemap8", "IPOsatisfyorders.map", 40, 1000, 40002, false},
    {"IPOdllmemfilemap3", "IPOdelorders.map", 16, 1000, 16002, false},
    {"IPOdllmemfilemap6", "IPOrepoconfirm.map", 16, 100, 1602, false},
    {"dllmemfilemap_ri", nullptr, 108, 100000, 10800002, true},
    {"IPOdllmemfilemap2", "IPOdeal.map", 236, 100000, 23600002, false},
    {"IPOdllmemfilemapT1", "IPOtransitto.map", 76, 1000, 76002, false},
    {"IPOdllmemfilemapT2", "IPOtransitfrom.map", 76, 100000, 7600002, false},
    {"IPOdllmemfilemap_cv", nullptr, 0, 0, 26, true},
    {"IPOdllmemfilemap_dc", "IPOdealconfirm.map", 16, 100, 1602, false},
    {"IPOdllmemfilemap_tc", "IPOtransitconfirm.map", 16, 100, 1602, false},
    // A price/yield request lives only as long as its asker waits, and every
    // asker has the table open: requests found by the first opener are
    // orphans.
    {"IPOdllmemfilemap_pd", "IPOpricedohod.map", 24, 8000, 192002, true},
};

constexpr bool SizesAgree() {
  for (const TableLayout& s : kSpecs) {
    if (s.recSize != 0 && s.bytes != 1 + s.slots * s.recSize + 1)
      return false;
  }
  return true;
}
static_assert(SizesAgree());

class Tables {
 public:
  Tables()
      : tables_{SharedTable(kSpecs[0]),  SharedTable(kSpecs[1]),  SharedTable(kSpecs[2]),
                SharedTable(kSpecs[3]),  SharedTable(kSpecs[4]),  SharedTable(kSpecs[5]),
                SharedTable(kSpecs[6]),  SharedTable(kSpecs[7]),  SharedTable(kSpecs[8]),
                SharedTable(kSpecs[9]),  SharedTable(kSpecs[10]), SharedTable(kSpecs[11]),
                SharedTable(kSpecs[12]), SharedTable(kSpecs[13]), SharedTable(kSpecs[14]),
                SharedTable(kSpecs[15])} {
    errno = 0;
    const int dataFd = OpenDataFolder();
    if (dataFd < 0)
      fault_ = Reason("the data folder");
    errno = 0;
    const int runFd = dataFd < 0 ? -1 : OpenRuntimeFolder();
    if (dataFd >= 0 && runFd < 0)
      fault_ = Reason("the runtime folder");
    bool ok = dataFd >= 0 && runFd >= 0;
    for (int i = 0; ok && i < kTableCount; ++i) {
      errno = 0;
      ok = tables_[i].Open(kSpecs[i].fileName ? dataFd : runFd);
      if (!ok)
        fault_ = Reason(kSpecs[i].fileName ? kSpecs[i].fileName : kSpecs[i].name);
    }
    // All or nothing, as a load that fails.
    if (!ok) {
      for (SharedTable& t : tables_)
        t.Close();
    }
    if (dataFd >= 0)
      close(dataFd);
    if (runFd >= 0)
      close(runFd);
  }

  SharedTable& operator[](TableId id) { return tables_[id]; }
  const std::string& Fault() const { return fault_; }

 private:
  // What could not be opened and why, from errno as the failure left it.
  static std::string Reason(const char* what) {
    const int error = errno;
    return std::string(what) + ": " +
           (error != 0 ? std::strerror(error) : "the file is not a plain file of this user");
  }

  SharedTable tables_[kTableCount];
  std::string fault_;
};

Tables& AllTables() {
  static Tables tables;
  return tables;
}

}  // namespace

SharedTable& Table(TableId id) { return AllTables()[id]; }

const std::string& TablesFault() { return AllTables().Fault(); }

}  // namespace tradeapi

int32_t VORNALIS_CALL getLoadFault(char* text, int32_t size) {
  const std::string& fault = tradeapi::TablesFault();
  if (text && size > 0) {
    const size_t n = std::min(fault.size(), size_t(size) - 1);
    std::memcpy(text, fault.data(), n);
    text[n] = 0;
  }
  return fault.empty() ? 0 : 1;
}
