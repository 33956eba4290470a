#pragma once
// Deletes every record group: the board's own first, through the board, so
// that it keeps no pointer to a deleted group; then the groups without an
// owner, which take along the groups their records own; then any group left
// whose owner is not a record of a group.
#include "core/model/item_group.h"
#include "core/model/main_board.h"

#include <algorithm>

inline void DeleteAllGroups()
{
    Board().DeleteGroups();
    for (;;) {
        const auto& all = TItemGroup::Groups();
        auto top = std::find_if(all.begin(), all.end(), [](TItemGroup* g) { return !g->Owner(); });
        if (top == all.end())
            break;
        delete *top;
    }
    while (!TItemGroup::Groups().empty())
        delete TItemGroup::Groups().back();
}
