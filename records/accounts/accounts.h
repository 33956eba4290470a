#pragma once

// Registers the money, trade and position account classes.
void RegisterAccountClasses();
