#pragma once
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
        for (size_t i = home(key);; i = next(i)) {
            Slot& s = FSlots[i];
            if (!s.Used)
                return nullptr;
            if (s.Key == key)
                return &s.Value;
        }
    }
    const V* Find(uint32_t key) const { return const_cast<TIdMap*>(this)->Find(key); }
    bool Contains(uint32_t key) const { return Find(key) != nullptr; }

    // The key's value, a default one added when the key is new.  One probe
    // finds the key or the free slot it goes into.
    V& operator[](uint32_t key)
    {
        if (FSize == 0)
            grow();
        size_t i = home(key);
        for (; FSlots[i].Used; i = next(i))
            if (FSlots[i].Key == key)
                return FSlots[i].Value;
        if ((uint64_t(FCount) + 1) * 4 > uint64_t(FSize) * 3) {
            grow();
            for (i = home(key); FSlots[i].Used; i = next(i)) {
            }
        }
        FSlots[i] = Slot{key, true, V{}};
        ++FCount;
        return FSlots[i].Value;
    }

    void Erase(uint32_t key)
    {
        if (FCount == 0)
            return;
        size_t hole = home(key);
        while (FSlots[hole].Used && FSlots[hole].Key != key)
            hole = next(hole);
        if (!FSlots[hole].Used)
            return;
        // Later entries of the run move back into the hole when their home
        // does not lie between the hole and them, so no search stops early.
        for (size_t i = next(hole); FSlots[i].Used; i = next(i)) {
            const size_t h = home(FSlots[i].Key);
            const bool between = hole <= i ? (hole < h && h <= i) : (hole < h || h <= i);
            if (!between) {
                FSlots[hole] = FSlots[i];
                hole = i;
            }
        }
        FSlots[hole] = Slot{};
        --FCount;
    }

    void Clear()
    {
        FSlots.reset();
        FSize = 0;
        FCount = 0;
    }
    size_t Size() const { return FCount; }

    // Calls fn(key, value) for every entry, in no particular order; fn must
    // not change the map.
    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (size_t i = 0; i < FSize; ++i)
            if (FSlots[i].Used)
                fn(FSlots[i].Key, FSlots[i].Value);
    }

private:
    struct Slot {
        uint32_t Key = 0;
        bool Used = false;
        V Value{};
    };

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
        TSlots old(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
        if (!old)
            throw std::bad_alloc();
        old.swap(FSlots);
        const size_t oldSize = FSize;
        FSize = uint32_t(size);
        for (size_t k = 0; k < oldSize; ++k)
            if (const Slot& s = old[k]; s.Used) {
                size_t i = home(s.Key);
                while (FSlots[i].Used)
                    i = next(i);
                FSlots[i] = s;
            }
    }

    struct TRelease {
        void operator()(Slot* table) const { std::free(table); }
    };
    using TSlots = std::unique_ptr<Slot[], TRelease>;
    // Sixteen bytes in all: every record group holds a map.
    TSlots FSlots;
    uint32_t FSize = 0; // slots, a power of two
    uint32_t FCount = 0;
};

static_assert(sizeof(TIdMap<uintptr_t>) == 16, "a map is a pointer and two counts");
