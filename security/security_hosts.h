#pragma once
// The security library at start-up: the crypto library, then the SSL
// library, bound by name (a missing library or entry raises SSLException and
// ends the start), then the token library (a missing library or entry raises
// Exception); then the SSL client for the socket and the file letters (the
// certificate's among them) and the signers, installed while this lives.
#include "platform/host_slot.h"
#include "security/file_letters.h"
#include "security/ikey_dll.h"
#include "security/openssl_binding.h"
#include "security/signer.h"
#include "security/ssl_client.h"
#include "security/token_logout.h"

#include <memory>

class TSecurityHosts {
public:
    explicit TSecurityHosts(const std::string& tokenLibrary = "Idll")
    {
        LibEay32().Load();
        LibSsl32().Load();
        IKeyBinding = std::make_unique<IKeyDLL>(tokenLibrary);
        IKeyInstall.emplace(IKeyBinding.get());
    }
    TSecurityHosts(const TSecurityHosts&) = delete;
    TSecurityHosts& operator=(const TSecurityHosts&) = delete;

private:
    TSslSessionFactory SslFactory;
    THostInstall<TSslClientFactory> SslFactoryInstall{SetSslClientFactory, &SslFactory};
    TFileLetters FileLetters;
    THostInstall<TFileLetterHost> FileLettersInstall{SetFileLetterHost, &FileLetters};
    THostInstall<TAskFilesSender> AskFilesInstall{SetAskFilesSender, &FileLetters};
    std::unique_ptr<IKeyDLL> IKeyBinding;
    std::optional<TIKeyInstall> IKeyInstall;
    TSignerHosts SignerHosts;
};
