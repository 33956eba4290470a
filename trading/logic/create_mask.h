#pragma once
#include "core/wire/mask.h"

#include <initializer_list>
#include <span>

// The mask of a create request written from a record's own fields: of the
// record's `count` option positions, from the cursor on, those named in any
// of the lists are set and the rest cleared.
void MarkCreatePositions(TMask& mask, int count, std::initializer_list<std::span<const int>> lists);
