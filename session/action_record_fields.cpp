#include "session/action_record_fields.h"

namespace {
TActionRecordFields baseFields;
TActionRecordFields* installed = &baseFields;
} // namespace

void SetActionRecordFields(TActionRecordFields* fields) { installed = fields ? fields : &baseFields; }
TActionRecordFields& ActionRecordFields() { return *installed; }
