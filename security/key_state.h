#pragma once
// What one run of key generation leaves for the letters and the main window
// that finish it: whose keys they are, their password, and what is pending.
#include <string>

// The key-generation form while it is open: its protocol.
class TKeyProtocol {
public:
    virtual ~TKeyProtocol() = default;
    virtual void AddToProtocol(const std::string& text) = 0;
};

struct TKeyGenState {
    bool KeysForNewClient = false;        // a new client's keys, not the user's own
    bool KeysFromMenu = false;            // own keys from the menu, not forced by the first SSL login
    bool OwnKeysPasswordPending = false;  // the clock timer sets the new password
    bool CertRequestSent = false;
    std::string sNewKeysOwnerNick;
    std::string NewKeysPassword;          // also the token's password for the CA certificate
    std::string PendingPassword;          // for the password dialog
    std::string NewClientPassword;
    TKeyProtocol* GenerateKeys = nullptr; // the open form, else none

    // Overwrites the three passwords and forgets them (at exit).
    void WipePasswords();
};
TKeyGenState& KeyGen();

// Where keys are written by the key store: the session's key folder for the
// token (the copy there is wiped once stored), else the folder that stands
// for the key diskette (ends with "/"; none chosen raises IOFileException).
std::string KeyStoreFolder();
