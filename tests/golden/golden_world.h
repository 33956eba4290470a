#pragma once
// The record classes of the whole workstation with their option lists set
// up as at start-up, and a fixed value for every field a record's options
// carry.
#include "support/letter_bytes.h"

#include <functional>
#include <string>

class TItem;

// Sets the option lists up, once per run.
void GoldenWorld();

// Gives every field of the record that an option carries the value `seed`
// picks for the option's kind and position, where `pick` says so.  The
// values are ones a dialog shows and reads back unchanged (whole dates and
// times, short texts, prices of two decimals), so the request carries the
// same bytes whether it is written from the fields or from the controls.
void FillFields(TItem& record, int seed, const std::function<bool(int)>& pick = {});

// The record part of a create request for the record as it stands.
Bytes CreateBytes(TItem& record);
// The record part of the change request that turns `original` into
// `changed`; empty when no field the request carries differs.
Bytes ChangeBytes(TItem& original, TItem& changed);
