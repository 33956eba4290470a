#include "core/options/controls.h"

namespace {

TControlHost noDialogs;
TControlHost* installed = &noDialogs;

} // namespace

void SetControlHost(TControlHost* host) { installed = host ? host : &noDialogs; }

TControlHost& ControlHost() { return *installed; }
