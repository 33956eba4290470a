#pragma once
// The exchange's CA certificate the workstation trusts.  The first one met
// is kept; a different one later is used only when the user accepts it in a
// box that shows both fingerprints.
#include <string>

// caFile is the session's copy of the key store's CA certificate about to
// be used, caName its plain file name; trustFolder keeps the accepted one
// across runs.  Raises SSLException when the certificate is unreadable (a
// box names the key store's file first) or the change refused.
void CheckCaCertificate(const std::string& caFile, const std::string& caName,
                        const std::string& trustFolder);

// Where the trusted CA certificates are kept across runs.
std::string TrustedCaFolder();
