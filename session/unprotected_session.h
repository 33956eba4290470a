#pragma once
// The session the user asked to protect, as the letters see it: until the
// connection runs inside TLS, nothing of the login may be answered.
#include <string>

// Letters that carry the session may be taken: the connection runs inside
// TLS, or no SSL is asked for (by the SSL session set up, session kind 1 or
// 2, or before a logon by the SSL login under way, 10, or the option).
bool SessionLettersTaken();
// The server went on without the TLS session asked for (`what` names the
// letter for the system log): nothing is answered, the connection is closed
// without reconnecting, and the user is told once.
void RefuseUnprotected(const std::string& what);
