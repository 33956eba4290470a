#pragma once
// The SSL session's BIO over the connected socket.  The socket itself
// blocks, within short time-outs, so that the session's reader can wait for
// an answer inside its read; this BIO never waits on it, except for reads
// made while its owner says so: neither a handshake nor a stalled server
// holds the window.
#include <openssl/types.h>

struct TSocketBio {
    int socket = -1;
    bool wait = false;  // reads may wait for bytes, within the socket's time-out
    bool eof = false;   // the peer closed its side
};

// A BIO over state's socket (SSLException when none can be made); state
// must outlive it, and freeing it leaves the socket open.
BIO* NewSocketBio(TSocketBio* state);
