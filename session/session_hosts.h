#pragma once

// Installs the session's implementations of the model's hosts for the whole
// run: the records' own requests.  Called once at start-up.
void InstallSessionHosts();
