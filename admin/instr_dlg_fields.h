#pragma once
// The record fields the instrument parameter dialog shows, by the names of
// the widgets that show them.
#include "ui/common/option_binding.h"

#include <vector>

namespace instr_dlg {

// A field of the market, sector, group, instrument or trade parameter
// records and the names of its widgets, in the order of its option's
// controls (none: a control the form leaves out).
struct TShownField {
    TOptionBinding::TFieldOf Field;
    std::vector<const char*> Widgets;
};
const std::vector<TShownField>& ShownFields();

} // namespace instr_dlg
