/*
 * Holds the document signer in use, a base that refuses all work until another is installed, and
 * forms the names of signature files.
 */
#include "security/doc_signer.h"

#include "core/values/exceptions.h"
#include "platform/host_slot.h"
#include "security/folder_files.h"

namespace {
TDocSigner baseSigner;
THostSlot<TDocSigner> slot(baseSigner);
} // namespace

std::string TDocSigner::SignFile(const std::string&, int)
{
    throw SignException("do_sign_file_long: signatures are not available");
}

bool TDocSigner::CheckSign(const std::string&, int)
{
    // Raises rather than returning false, so a missing signer is not taken for a bad signature.
    throw SignException("check_sign_long: signatures are not available");
}

TDocSigner* SetDocSigner(TDocSigner* signer) { return slot.Install(signer); }
TDocSigner& DocSigner() { return slot(); }

std::string SignFileName(const std::string& path, int n)
{
    // The number keeps several signatures of one file apart: deal.txt with n = 2 ends in
    // sign_2_deal.txt.
    return UpToLastDelimiter(path, "/") + "sign_" + std::to_string(n) + "_" + AfterLastDelimiter(path, "/");
}
