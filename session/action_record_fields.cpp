/*
 * Holds the installed fields reader, starting with the base, so ActionRecordFields() works before
 * anything is installed.
 */
#include "session/action_record_fields.h"

#include "platform/host_slot.h"

namespace {
TActionRecordFields baseFields;
THostSlot<TActionRecordFields> installed{baseFields};
} // namespace

TActionRecordFields* SetActionRecordFields(TActionRecordFields* fields) { return installed.Install(fields); }
TActionRecordFields& ActionRecordFields() { return installed(); }
