#pragma once
// Whether the run's first full update has ended, as the session controller
// saw it (at its clock's tick); a record made after it runs its creation
// work (the option list's AfterCreate) as it arrives.
bool FirstLoadDone();
void SetFirstLoadDone(bool done);
