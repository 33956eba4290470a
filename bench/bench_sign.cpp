// Signing and verifying a 1 MB document through its signature file, and the
// chained file digest against plain SHA-1 plus MD5 of the same bytes: target
// within 1.2 times of it in the same run.
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "security/openssl_binding.h"
#include "security/sign.h"
#include "support/test_pki.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t DocumentSize = 1 << 20;

struct Bench {
    Bench()
    {
        LibEay32().Load();
        LibSsl32().Load();
        // Year, month and day packed into one number: 2026 << 16 | 3 << 8 | 2 is 0x07EA0302, 2
        // March 2026.
        Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
        // The process id in the name keeps two runs at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("bench_sign." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        Folders().ProtocolFolder = folder.string() + "/";
        // As a char, i * 31 repeats every 256 bytes, and i >> 9 moves the pattern on by one every
        // 512: byte 0 is 0, byte 512 is 15872 + 1, which is 1 modulo 256.
        for (size_t i = 0; i < DocumentSize; ++i)
            bytes.push_back(char(i * 31 + (i >> 9)));
        // The temporary stream closes at the end of the statement, so the file is written out
        // before anything opens it; the key and certificate below rely on the same.
        std::ofstream(Document(), std::ios::binary) << bytes;
        const TestPki pki;
        std::ofstream(folder / "key.pem") << pki.SignerKey;
        std::ofstream(folder / "cert.pem") << pki.SignerCert;
        signer.setup_private_key((folder / "key.pem").string(), "");
        signer.setup_public_key((folder / "cert.pem").string());
        signer.set_user("demo", "N", "F");
    }
    ~Bench() { std::filesystem::remove_all(folder); }
    std::string Document() const { return (folder / "doc.pdf").string(); }

    std::filesystem::path folder;
    std::string bytes;
    Sign signer;
};

Bench& Fixture()
{
    // Built on the first call, which each benchmark makes before its loop, so the setup stays out
    // of the timed passes.
    static Bench bench;
    return bench;
}

void BM_SignAndVerifyDocument(benchmark::State& state)
{
    Bench& b = Fixture();
    for (auto _ : state) {
        b.signer.do_sign_file_long(b.Document(), 1);
        if (!b.signer.do_verify_file_long(b.Document(), 1))
            state.SkipWithError("the signature does not verify");
    }
    // Twice the size, since a pass signs the document and then verifies it: 10 passes count as 20
    // MiB.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentSize) * 2);
}
BENCHMARK(BM_SignAndVerifyDocument)->Unit(benchmark::kMillisecond);

void BM_FileDigest(benchmark::State& state)
{
    Bench& b = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(b.signer.getFileDigest(b.Document()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentSize));
}
BENCHMARK(BM_FileDigest)->Unit(benchmark::kMillisecond);

// The reference: SHA-1 and MD5 of the same bytes in memory.
void BM_Sha1Md5(benchmark::State& state)
{
    Bench& b = Fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(Sign::Digest(reinterpret_cast<const unsigned char*>(b.bytes.data()), b.bytes.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(DocumentSize));
}
BENCHMARK(BM_Sha1Md5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
