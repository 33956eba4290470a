#pragma once

// Installs the Qt implementations of the model's user-interface hosts
// (message boxes, the decisions asked after a letter's handler, cursor,
// please-wait form) and the fit of every dialog to the screen (TScreenFit)
// for the whole run.  Called once, after the QApplication exists.
void InstallUiHosts();
