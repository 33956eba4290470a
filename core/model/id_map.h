#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A map from record IDs to small values, kept in one array (open addressing,
// linear probing): the record lists look records up by ID once or more per
// record of a load, and a map of separately allocated nodes spends most of
// that time waiting for memory.  Any 32-bit key is allowed.
template <class V>
class TIdMap {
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
        if (FSlots.empty())
            grow();
        size_t i = home(key);
        for (; FSlots[i].Used; i = next(i))
            if (FSlots[i].Key == key)
                return FSlots[i].Value;
        if ((FCount + 1) * 4 > FSlots.size() * 3) {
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
                FSlots[hole] = std::move(FSlots[i]);
                hole = i;
            }
        }
        FSlots[hole] = Slot{};
        --FCount;
    }

    void Clear()
    {
        FSlots.clear();
        FCount = 0;
        FShift = 64;
    }
    size_t Size() const { return FCount; }

private:
    struct Slot {
        uint32_t Key = 0;
        bool Used = false;
        V Value{};
    };

    size_t home(uint32_t key) const
    {
        return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> FShift);
    }
    size_t next(size_t i) const { return (i + 1) & (FSlots.size() - 1); }
    void grow()
    {
        std::vector<Slot> old = std::move(FSlots);
        const size_t size = old.empty() ? 16 : old.size() * 2;
        FSlots.assign(size, Slot{});
        FShift = 64;
        for (size_t n = size; n > 1; n >>= 1)
            --FShift;
        for (Slot& s : old)
            if (s.Used) {
                size_t i = home(s.Key);
                while (FSlots[i].Used)
                    i = next(i);
                FSlots[i] = std::move(s);
            }
    }

    std::vector<Slot> FSlots;
    size_t FCount = 0;
    unsigned FShift = 64;
};
