// The run-time binding: what a missing library or entry says, and that a
// failing guarded call names its own library.
#include "core/values/exceptions.h"
#include "security/openssl_binding.h"

#include <gtest/gtest.h>

namespace openssl_binding_test {
namespace {

namespace {

std::string loadError(const std::function<void()>& load)
{
    try {
        load();
    } catch (const SSLException& e) {
        return e.Text();
    }
    return "no error";
}

TEST(OpenSslBinding, MissingLibraryOrEntryIsRefusedWithTheBindingsMessage)
{
    libeay32DLL crypto;
    EXPECT_EQ(loadError([&] { crypto.Load("/nonexistent/libcrypto.so.3"); }).rfind(
                  "libeay32DLL: error loading libeay32.dll code: ", 0),
              0u);
    libssl32DLL ssl;
    EXPECT_EQ(loadError([&] { ssl.Load("/nonexistent/libssl.so.3"); }).rfind(
                  "libssl32DLL: error loading libssl32.dll code: ", 0),
              0u);
    // The stub has the first two entries; the third is reported in the
    // original's lower case.
    libeay32DLL stub;
    EXPECT_EQ(loadError([&] { stub.Load(STUB_CRYPTO_PATH); }).rfind("libeay32DLL: GetProcAddress: sha1 code: ", 0),
              0u);
}

TEST(OpenSslBinding, BindsTheSystemLibrariesAndAGuardedFailureNamesItsLibrary)
{
    libeay32DLL crypto;
    crypto.Load();
    libssl32DLL ssl;
    ssl.Load();
    EXPECT_NE(std::string(crypto.SSLeay_version(0)).find("OpenSSL 3"), std::string::npos);
    EXPECT_EQ(loadError([&] { ssl.SSL_CTX_new(nullptr); }).rfind("libssl32DLL: SSL_CTX_new == NULL code: ", 0), 0u);
    EXPECT_EQ(loadError([&] { crypto.BIO_new_fd(-1, BIO_NOCLOSE); }).rfind("libeay32DLL: !BIO_new_fd", 0),
              0u);
    EVP_PKEY* empty = EVP_PKEY_new();
    EXPECT_EQ(loadError([&] { crypto.EVP_PKEY_get1_RSA(empty); }).rfind("libeay32DLL: !EVP_PKEY_get1_RSA code: ", 0),
              0u);
    EVP_PKEY_free(empty);
}

} // namespace

}  // namespace
}  // namespace openssl_binding_test
