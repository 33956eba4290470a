#pragma once

// Files the registry of every record class of this layer, in one fixed
// order, before the dialogs set up the option lists.
void RegisterRecordClasses();
