// Instrument table exports.
#include <cstddef>

#include "tradeapi/Vornalis.h"
#include "tradeapi/slot_ops.h"
#include "tradeapi/tables.h"

using namespace tradeapi;

namespace {

// Publishes instruments under instrId and reads them back by position, by id or by either of two
// text codes. The lookups differ only in the field offset they pass, and count and position share
// one used field, so both judge a slot by the same rule.
constexpr uint32_t kId = offsetof(TDllInstrument, instrId);
constexpr uint32_t kCode = offsetof(TDllInstrument, code);
// A live instrument has a code: its first byte is the used field.
constexpr UsedField kUsed{kCode, 1};

}  // namespace

uint8_t VORNALIS_CALL putInstrument(TDllInstrument rec) {
  return PublishReplacing(Table(kInstruments), &rec, kId);
}

int32_t VORNALIS_CALL getInstrumentCount(void) { return Count(Table(kInstruments), kUsed); }

TDllInstrument* VORNALIS_CALL getInstrumentByNum(TDllInstrument* buf, int32_t n) {
  return static_cast<TDllInstrument*>(ByNum(Table(kInstruments), buf, n, kUsed));
}

TDllInstrument* VORNALIS_CALL getInstrumentById(TDllInstrument* buf, int32_t id) {
  return static_cast<TDllInstrument*>(ByField(Table(kInstruments), buf, kId, id));
}

TDllInstrument* VORNALIS_CALL getInstrumentByName(TDllInstrument* buf, const char* code) {
  return static_cast<TDllInstrument*>(ByKey15(Table(kInstruments), buf, kCode, code));
}

// The same search as getInstrumentByName with the arguments swapped; the returned pointer is
// dropped, so the caller has only buf to go by.
void VORNALIS_CALL getInstrumentByNamePtr(const char* code, TDllInstrument* buf) {
  ByKey15(Table(kInstruments), buf, kCode, code);
}

// Searches extCode through the same ByKey15 as code, so both texts follow one matching rule.
TDllInstrument* VORNALIS_CALL getInstrumentByNin(TDllInstrument* buf, const char* extCode) {
  return static_cast<TDllInstrument*>(
      ByKey15(Table(kInstruments), buf, offsetof(TDllInstrument, extCode), extCode));
}
