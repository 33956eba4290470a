#pragma once
#include <string>

// Where the user dialog has keys made for a new user: the main window runs
// its key-generation form for the nick.  The main window's hosts install
// it; without it (a program without the main window) no keys are made.
class TNewUserKeys {
public:
    virtual void KeysWanted(const std::string& nick) = 0;

protected:
    ~TNewUserKeys() = default;
};

// Installs the host (none empties the slot) and returns the one before.
TNewUserKeys* SetNewUserKeys(TNewUserKeys* keys);
TNewUserKeys* NewUserKeys();
