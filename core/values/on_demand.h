#pragma once
#include <memory>

// A block of a record's fields that few records ever set: the record keeps
// a word for it, and the block itself is made when one of its fields is
// first written.  Until then it reads as a block of zeros and empty texts,
// as its fields read before anything set them.
template <class B>
class TOnDemand {
public:
    const B& Get() const { return FBlock ? *FBlock : Empty(); }
    // The block to write, made now when there is none.
    B& Make()
    {
        if (!FBlock)
            FBlock = std::make_unique<B>();
        return *FBlock;
    }
    bool Made() const { return FBlock != nullptr; }
    // A block that holds nothing but zeros and empty texts goes again: a
    // letter that carries its fields unset leaves none behind.
    void DropIfEmpty()
    {
        if (FBlock && *FBlock == Empty())
            FBlock.reset();
    }

private:
    static const B& Empty()
    {
        static const B empty{};
        return empty;
    }

    std::unique_ptr<B> FBlock;
};
