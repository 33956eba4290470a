#pragma once
// What the file and document commands need of the signatures: the user's
// signature file of a document, and the check of a document's signature
// file.  The signature layer installs its implementation; the base is a
// program without it and refuses with SignException "signatures are not
// available", so no document is ever called signed or verified without a
// check.
#include <string>

class TDocSigner {
public:
    virtual ~TDocSigner() = default;
    // Signs the file with the logged-on user's key as signature n, writes
    // the signature file beside it (SignFileName) and returns its path.
    virtual std::string SignFile(const std::string& path, int n);
    // Whether signature file n of the document verifies.
    virtual bool CheckSign(const std::string& path, int n);
};

// Installs the signer (none restores the base) and returns the one before.
TDocSigner* SetDocSigner(TDocSigner* signer);
TDocSigner& DocSigner();

// Signature file n of a file: its folder, "sign_", n, "_", its name.
std::string SignFileName(const std::string& path, int n);
