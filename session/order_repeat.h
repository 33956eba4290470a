#pragma once

// The repeat timer of the order dialog follows the refresh interval of the
// connection dialog.  The order dialog takes the interval from here when it
// is built; until then the value is only kept.
void SetOrderRepeatInterval(int ms);
int OrderRepeatInterval();
