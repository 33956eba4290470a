// How the large tables lie in memory: from a 2 MB boundary and advised for
// huge pages, so that filling one takes a fault per 2 MB where the system
// maps the file so, rather than one per 4 kB page.
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tradeapi/tradeapi_fixture.h"

namespace table_mapping_test {
namespace {

struct Mapping {
  uintptr_t start = 0;
  bool advised = false;  // VmFlags "hg"
  long pmdMappedKb = 0;
  bool found = false;
};

// The process's mapping of the file whose path ends so.
Mapping FindMapping(const std::string& fileName) {
  std::ifstream smaps("/proc/self/smaps");
  Mapping m;
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    const size_t dash = line.find('-');
    const bool header = dash != std::string::npos && line.find(' ') > dash &&
                        line.find_first_not_of("0123456789abcdef") == dash;
    if (header) {
      if (m.found)
        break;
      inside = line.size() > fileName.size() &&
               line.compare(line.size() - fileName.size() - 1, std::string::npos, "/" + fileName) == 0;
      if (inside) {
        m.found = true;
        m.start = std::stoull(line.substr(0, dash), nullptr, 16);
      }
    } else if (inside && line.rfind("FilePmdMapped:", 0) == 0) {
      m.pmdMappedKb = std::stol(line.substr(14));
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      m.advised = (" " + line.substr(8) + " ").find(" hg ") != std::string::npos;
    }
  }
  return m;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

constexpr int32_t kOrderSlots = 60000;

TEST_F(TradeApiTest, LargeTableFillsOnHugePageBoundaries) {
  InChild([] {
    const long before = MinorFaults();
    for (int32_t serial = 1; serial <= kOrderSlots; ++serial)
      ASSERT_EQ(putOrderARM(MakeOrder(5, serial, 0, 20240101)), 0) << serial;
    const long faults = MinorFaults() - before;
    EXPECT_EQ(putOrderARM(MakeOrder(5, kOrderSlots + 1, 0, 20240101)), 1) << "the table is full";

    const Mapping orders = FindMapping("IPOordersfrom.map");
    ASSERT_TRUE(orders.found);
    EXPECT_EQ(orders.start % (2 << 20), 0u);
    // A kernel built without huge pages refuses the advice; the table is
    // mapped all the same.
    const bool hugePages = std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
    EXPECT_EQ(orders.advised, hugePages);
    const Mapping small = FindMapping("IPOconforders.map");
    ASSERT_TRUE(small.found);
    EXPECT_FALSE(small.advised) << "a table under 2 MB is mapped as it is";
    // 12.7 MB of records on 4 kB pages take some 3,100 faults; on 2 MB pages
    // a handful, plus what the filling itself touches (a sanitizer's shadow
    // of the table among it), so under half of them.  Only where the file
    // system gives the file's pages 2 MB at a time (a kernel with large
    // folios for it) is that counted.
    const long smallPageFaults = long(kOrderSlots * sizeof(TDllOrder) / 4096);
    if (orders.pmdMappedKb > 0)
      EXPECT_LT(faults, smallPageFaults / 2) << orders.pmdMappedKb << " kB on 2 MB pages";
    else
      std::printf("the system maps this table on small pages: %ld faults\n", faults);
  });
  InChild([] {
    EXPECT_EQ(getOrderCount(), kOrderSlots);
    TDllOrder o;
    EXPECT_EQ(getOrderById(&o, kOrderSlots)->serial, kOrderSlots);
    EXPECT_EQ(getOrderByNum(&o, kOrderSlots - 1)->serial, kOrderSlots)
        << "the last slot, at the mapping's end, reads back in another process";
  });
}

}  // namespace
}  // namespace table_mapping_test
