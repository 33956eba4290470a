// Test fixture for the trading API library: every test gets its own data and
// runtime folders, and runs the library only in child processes, so each
// child is a fresh user of the tables, as separate programs would be.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "tradeapi/Vornalis.h"

class TradeApiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `body` in a child process and waits for it (bounded); the test
  // fails when the child reports a failure or does not end in time.
  void InChild(const std::function<void()>& body,
               std::chrono::seconds limit = std::chrono::seconds(60));
  // Starts `body` in a child process; finish it with Join.
  pid_t Spawn(const std::function<void()>& body);
  void Join(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(60));

  std::string DataDir() const { return root_ + "/local/Ardenvo"; }
  std::string RunDir() const { return root_ + "/run/Ardenvo"; }

  std::string root_;
};

// A pipe that carries one-byte signals between processes (create it before
// forking).
class Signal {
 public:
  Signal();
  ~Signal();
  void Send();
  // Waits for one signal; false when none came within the limit.
  bool Wait(std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

 private:
  int fds_[2];
};

// Direct view of a table file, for tests that write or check bytes as they
// lie in the file.
class RawFile {
 public:
  RawFile(const std::string& path, size_t size);
  ~RawFile();
  uint8_t* Bytes() const { return bytes_; }
  // The library's own tail after the table's bytes: lock holder, extent.
  int32_t& Holder(size_t tableBytes) const;
  int32_t& Extent(size_t tableBytes) const;

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// Mapping size of a table with its tail.
size_t FileSize(size_t tableBytes);

// Records with the fields the tests look at.
TDllOrder MakeOrder(int32_t instrId, int32_t serial, int32_t ownOrderNum, int32_t regDate);
TDllDeal MakeDeal(int32_t instrId, int32_t serial, int32_t dealId, int32_t regDate);
TDllTransit MakeTransit(int32_t instrId, int32_t number, int32_t regDate);
TDllInstrument MakeInstrument(int32_t id, const std::string& code, const std::string& extCode = {});

bool AllZero(const void* p, size_t n);
