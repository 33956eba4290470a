/*
 * Walks the indexes 0 to count - 1 and writes one mask position for each, so the cursor must
 * already stand at the first option position.
 */
#include "trading/logic/create_mask.h"

#include <algorithm>

void MarkCreatePositions(TMask& mask, int count, std::initializer_list<std::span<const int>> lists)
{
    for (int i = 0; i < count; ++i) {
        const bool listed = std::any_of(lists.begin(), lists.end(), [i](std::span<const int> list) {
            return std::find(list.begin(), list.end(), i) != list.end();
        });
        if (listed)
            mask.Set(0);
        else
            mask.Reset(0);
    }
}
