#pragma once
#include "core/model/prefetch.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// A map from record IDs to small values, kept in one array (open addressing,
// linear probing): the record lists look records up by ID once or more per
// record of a load, and a map of separately allocated nodes spends most of
// that time waiting for memory.  Any 32-bit key is allowed.  Values are
// plain data: a table is made zeroed in one piece.
template <class V>
class TIdMap {
    static_assert(std::is_trivially_copyable_v<V>);

public:
    V* Find(uint32_t key)
    {
        if (FCount == 0)
            return nullptr;
        if (key == kFree)
            return Extra().Keys[0] ? &Extra().Values[0] : nullptr;
        for (size_t i = home(key);; i = next(i)) {
            const uint32_t k = keyAt(i);
            if (k == kFree)
                return nullptr;
            if (k == key)
                return &valueAt(i);
        }
    }
    const V* Find(uint32_t key) const { return const_cast<TIdMap*>(this)->Find(key); }
    bool Contains(uint32_t key) const { return Find(key) != nullptr; }

    // Starts bringing the key's first slot (its key and its value) into the
    // cache, for a Find or operator[] that comes after other work: the hash
    // scatters a load's sequential IDs over a table larger than the cache,
    // so that look-up otherwise waits for memory once per record.  A hint
    // only; the map is unchanged.
    void Prefetch(uint32_t key) const
    {
        if (FSize == 0 || key == kFree)
            return;
        const size_t i = home(key);
        const TBucket& bucket = FBuckets[i / kLanes];
        PrefetchLine(&bucket.Keys[i % kLanes]);
        PrefetchLine(&bucket.Values[i % kLanes]);
    }

    // The key's value, a default one added when the key is new.  One probe
    // finds the key or the free slot it goes into.
    V& operator[](uint32_t key)
    {
        if (FSize == 0)
            grow();
        if (key == kFree) {
            TBucket& extra = Extra();
            if (!extra.Keys[0]) {
                extra.Keys[0] = 1;
                extra.Values[0] = V{};
                ++FCount;
            }
            return extra.Values[0];
        }
        size_t i = home(key);
        for (; keyAt(i) != kFree; i = next(i))
            if (keyAt(i) == key)
                return valueAt(i);
        if ((uint64_t(FCount) + 1) * 4 > uint64_t(FSize) * 3) {
            grow();
            for (i = home(key); keyAt(i) != kFree; i = next(i)) {
            }
        }
        keyAt(i) = key;
        valueAt(i) = V{};
        ++FCount;
        return valueAt(i);
    }

    void Erase(uint32_t key)
    {
        if (FCount == 0)
            return;
        if (key == kFree) {
            if (Extra().Keys[0]) {
                Extra() = TBucket{};
                --FCount;
            }
            return;
        }
        size_t hole = home(key);
        while (keyAt(hole) != kFree && keyAt(hole) != key)
            hole = next(hole);
        if (keyAt(hole) == kFree)
            return;
        // Later entries of the run move back into the hole when their home
        // does not lie between the hole and them, so no search stops early.
        for (size_t i = next(hole); keyAt(i) != kFree; i = next(i)) {
            const size_t h = home(keyAt(i));
            const bool between = hole <= i ? (hole < h && h <= i) : (hole < h || h <= i);
            if (!between) {
                keyAt(hole) = keyAt(i);
                valueAt(hole) = valueAt(i);
                hole = i;
            }
        }
        keyAt(hole) = kFree;
        valueAt(hole) = V{};
        --FCount;
    }

    void Clear()
    {
        FBuckets.reset();
        FSize = 0;
        FCount = 0;
    }
    size_t Size() const { return FCount; }

    // Calls fn(key, value) for every entry, in no particular order; fn must
    // not add or erase entries, but may change the values of a map it may
    // change.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        const_cast<TIdMap*>(this)->ForEach([&fn](uint32_t k, const V& v) { fn(k, v); });
    }
    template <class Fn>
    void ForEach(Fn fn)
    {
        if (FCount == 0)
            return;
        for (size_t i = 0; i < FSize; ++i)
            if (const uint32_t k = FBuckets[i / kLanes].Keys[i % kLanes]; k != kFree)
                fn(k, FBuckets[i / kLanes].Values[i % kLanes]);
        if (FBuckets[FSize / kLanes].Keys[0])
            fn(kFree, FBuckets[FSize / kLanes].Values[0]);
    }

private:
    // Slots come four to a bucket, their keys side by side before their
    // values: a slot of a word-sized value takes twelve bytes rather than
    // sixteen, and a slot's key and value still lie close.  A free slot
    // holds the key 0, so a zeroed table is empty; the key 0 itself, when
    // present, lives in the one bucket after the table (its first key 1
    // then).
    static constexpr uint32_t kFree = 0;
    static constexpr size_t kLanes = 4;
    struct TBucket {
        uint32_t Keys[kLanes];
        V Values[kLanes];
    };

    uint32_t& keyAt(size_t i) { return FBuckets[i / kLanes].Keys[i % kLanes]; }
    V& valueAt(size_t i) { return FBuckets[i / kLanes].Values[i % kLanes]; }
    TBucket& Extra() { return FBuckets[FSize / kLanes]; }

    // The top bits of the key's product, as many as the table's size has;
    // only while the table has slots.
    size_t home(uint32_t key) const
    {
        return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (std::countl_zero(uint64_t(FSize)) + 1));
    }
    size_t next(size_t i) const { return (i + 1) & (FSize - 1); }
    void grow()
    {
        // The doubled table comes zeroed from the allocator, which for a
        // large one means fresh pages and no pass to clear them.
        const size_t size = FSize == 0 ? 16 : size_t(FSize) * 2;
        if (size > UINT32_MAX)
            throw std::bad_alloc();
        TBuckets old(static_cast<TBucket*>(std::calloc(size / kLanes + 1, sizeof(TBucket))));
        if (!old)
            throw std::bad_alloc();
        old.swap(FBuckets);
        const size_t oldSize = FSize;
        FSize = uint32_t(size);
        if (!old)
            return;
        for (size_t k = 0; k < oldSize; ++k)
            if (const uint32_t key = old[k / kLanes].Keys[k % kLanes]; key != kFree) {
                size_t i = home(key);
                while (keyAt(i) != kFree)
                    i = next(i);
                keyAt(i) = key;
                valueAt(i) = old[k / kLanes].Values[k % kLanes];
            }
        Extra() = old[oldSize / kLanes];
    }

    struct TRelease {
        void operator()(TBucket* table) const { std::free(table); }
    };
    using TBuckets = std::unique_ptr<TBucket[], TRelease>;
    // Sixteen bytes in all: every record group holds a map.
    TBuckets FBuckets;
    uint32_t FSize = 0; // slots, a power of two
    uint32_t FCount = 0;
};

static_assert(sizeof(TIdMap<uintptr_t>) == 16, "a map is a pointer and two counts");
