#pragma once
#include "settings/placement.h"

class QWidget;

// The placement of a window (an MDI sub-window or a top-level window).
TWindowPlacement GetWindowPlacement(const QWidget* w);
// Applies a placement; false (and the window untouched) when the record is
// not a sound placement.
bool SetWindowPlacement(QWidget* w, const TWindowPlacement& wp);
