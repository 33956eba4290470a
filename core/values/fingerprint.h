#pragma once
#include <cstddef>
#include <cstdint>

// A 128-bit fingerprint of a block of bytes, kept in place of a copy of the
// block to tell whether it changed.  Each half runs its own chain over the
// block's 8-byte words, every step a one-to-one mix of the state and the
// word, so blocks of one size that differ inside a single word always
// differ; otherwise two blocks share a fingerprint by chance alone.
struct TFingerprint {
    uint64_t A = 0;
    uint64_t B = 0;
    bool operator==(const TFingerprint&) const = default;
};

TFingerprint FingerprintOf(const void* bytes, size_t size);
