#pragma once
#include <cstddef>
#include <cstdint>

// The C library's heap on transparent huge pages: a large load then takes one
// page fault for 2 MB of records instead of one for each 4 kB.  The heap grows
// by moving its end (brk), and the kernel does not carry the hint over to the
// grown part, so whatever grew since the last mark is marked again.
class THugePageHeap {
public:
    // The system's side, replaceable in tests.
    struct TSystem {
        size_t PageSize;
        // The heap's end now (sbrk(0): no system call).
        uintptr_t (*Top)();
        // Asks for huge pages over the range; false where the system refuses.
        bool (*Advise)(uintptr_t start, size_t length);
    };
    explicit THugePageHeap(const TSystem& system) : FSystem(system) {}

    // Marks the heap's last page, from where its growth is marked; false
    // where the system refuses the hint, and the heap stays as it is.
    bool Start();
    // Marks the heap's part grown since the last mark; nothing when the heap
    // did not grow, nor ever again once the system refused.
    void MarkGrowth();
    bool Active() const { return FActive; }

private:
    bool Mark(uintptr_t from, uintptr_t top);

    TSystem FSystem;
    // The end of the heap's marked part.
    uintptr_t FMarked = 0;
    bool FActive = false;
};

// Once, after the application object exists: the heap grows in large steps
// and is marked now and whenever the main thread's event loop is about to
// wait.  Nothing where the allocator is not the C library's (a sanitizer's),
// nor where the system refuses the hint: the program goes on as before.
void KeepHeapOnHugePages();
