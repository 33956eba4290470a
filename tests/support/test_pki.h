#pragma once
// A test PKI made at run time with OpenSSL: two CAs, server certificates
// (good, expired, of the other CA, of a CA that takes the first one's name,
// for another host name, with a 1024-bit key, with an EC key), and a user with a
// 1024-bit key in a PEM PKCS#8 file encrypted with the MD5/DES PBE.
#include <string>

struct TestPki {
    TestPki();
    // PEM texts.
    std::string CaCert, OtherCaCert;
    std::string ServerCert, ServerKey;          // 127.0.0.1, by the CA
    std::string ExpiredServerCert, ExpiredServerKey;
    std::string OtherCaServerCert, OtherCaServerKey;  // 127.0.0.1, by the other CA
    std::string ImpostorCaServerCert, ImpostorCaServerKey;  // 127.0.0.1, by a CA named as the CA
    std::string WrongHostServerCert, WrongHostServerKey; // exchange.invalid only
    std::string WeakServerCert, WeakServerKey;  // 127.0.0.1, by the CA, 1024-bit RSA
    std::string EcServerCert, EcServerKey;      // 127.0.0.1, by the CA, P-256
    std::string UserCert;                       // CN demo, by the CA, 1024-bit RSA
    // The exchange's signing key (1024-bit RSA, unencrypted PEM) and its
    // certificates: CN exchange by the CA; expired; by the other CA; and
    // one by the CA that names "other".
    std::string SignerKey, SignerCert, ExpiredSignerCert, OtherCaSignerCert, OtherNameSignerCert;
    // The user's key encrypted with the password (MD5/DES PBE).
    std::string UserKeyPkcs8(const std::string& password) const;
    // A user certificate for the PEM request, by the CA for a year; empty
    // when the request is not one or its signature does not verify.
    std::string Issue(const std::string& requestPem) const;

private:
    std::string userKeyPlain;  // unencrypted PEM, for re-encrypting
    std::string caKeyPlain;    // the CA's key, for issuing
};

// Writes text to the file, owner-only.
void WriteTextFile(const std::string& path, const std::string& text);
// Loads the default and legacy providers into this process once; they are
// unloaded when it exits.
void LoadLegacyProvider();
