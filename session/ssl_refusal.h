#pragma once
// Why the SSL handshake with the trading server failed, as the user is told
// it, and when the user is told.
#include <string>

enum class TSslRefusal : int {
    None = 0,
    UnknownCa,    // the server's certificate does not chain to the exchange's CA
    Expired,      // the server's certificate has expired or is not valid yet
    WrongHost,    // the server's certificate names another host
    OldProtocol,  // the server speaks no TLS 1.2 or newer
    TimedOut,     // the server did not complete the handshake in time
    Failed,       // any other failure of the handshake
    WeakKey,      // the server's certificate has a key weaker than RSA-2048
};

// The box's text (Windows-1251) in the language asked: which server was
// refused, and why.
std::string SslRefusalText(TSslRefusal reason, const std::string& host, bool russian);

// A server refused again and again (each automatic retry meets it anew) is
// told about once: a refusal is told when its reason differs from the one
// told last in the streak; a logon ends the streak.
class TSslRefusalStreak {
public:
    // True when this refusal is to be told; it then counts as told.
    bool Tell(TSslRefusal reason);
    void Reset() { told = TSslRefusal::None; }

private:
    TSslRefusal told = TSslRefusal::None;
};
