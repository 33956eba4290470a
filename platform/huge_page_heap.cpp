#include "platform/huge_page_heap.h"

#include <QAbstractEventDispatcher>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define VELT_SANITIZER_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELT_SANITIZER_HEAP 1
#endif
#if defined(__GLIBC__) && !defined(VELT_SANITIZER_HEAP)
#define VELT_GLIBC_HEAP 1
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

bool THugePageHeap::Start()
{
    const uintptr_t top = FSystem.Top();
    FActive = top > FSystem.PageSize && Mark(top - 1, top);
    return FActive;
}

void THugePageHeap::MarkGrowth()
{
    if (!FActive)
        return;
    const uintptr_t top = FSystem.Top();
    if (top > FMarked)
        FActive = Mark(FMarked, top);
    else
        // A trimmed heap: what grows again is a new part.
        FMarked = top;
}

bool THugePageHeap::Mark(uintptr_t from, uintptr_t top)
{
    const uintptr_t start = from & ~uintptr_t(FSystem.PageSize - 1);
    if (!FSystem.Advise(start, top - start))
        return false;
    FMarked = top;
    return true;
}

#ifdef VELT_GLIBC_HEAP

namespace {

// The heap grows by this much at least, so a large load extends it and
// re-marks it rarely: each growth leaves about 2 MB on small pages (the
// grown part starts and ends off a huge page's bounds, and its first pages
// are touched before the mark), some 500 page faults that cost more than
// the huge pages' clearing of the same bytes.  The same room stays at the
// heap's top when it shrinks.
constexpr int kTopPad = 64 << 20;

uintptr_t heapTop() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

bool adviseHuge(uintptr_t start, size_t length)
{
    return madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE) == 0;
}

} // namespace

void KeepHeapOnHugePages()
{
    static THugePageHeap heap({size_t(sysconf(_SC_PAGESIZE)), heapTop, adviseHuge});
    // The heap exists before its end is read.
    std::free(std::malloc(64));
    if (heap.Active() || !heap.Start())
        return;
    mallopt(M_TOP_PAD, kTopPad);
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                         [] { heap.MarkGrowth(); });
}

#else

void KeepHeapOnHugePages() {}

#endif
