#pragma once

// Starts bringing the cache line at the address in, for a read that comes
// after other work; a hint only, never a fault, whatever the address.  GCC
// drops a __builtin_prefetch whose line nothing near it reads, so the
// instruction is written out.
inline void PrefetchLine(const void* at)
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
    __builtin_prefetch(at);
#endif
}
