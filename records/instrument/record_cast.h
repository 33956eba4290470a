#pragma once
#include <cstddef>
#include <typeinfo>

// dynamic_cast for the loops over a book's records, which cast thousands of
// records of one or two classes each: the answer depends only on the
// record's class and on which base subobject the pointer names, so it is
// worked out once and then applied as an offset.  The last answer is
// remembered per thread and per pair of types.
template <class To, class From>
To* RecordCast(From* from)
{
    if (!from)
        return nullptr;
    struct TAnswer {
        const std::type_info* Type = nullptr;
        std::ptrdiff_t FromOffset = 0; // from the whole object to the cast pointer
        std::ptrdiff_t ToOffset = 0;   // from the cast pointer to the answer
        bool Found = false;
    };
    thread_local TAnswer last;
    const std::type_info* type = &typeid(*from);
    const auto* self = reinterpret_cast<const char*>(from);
    const std::ptrdiff_t fromOffset = self - static_cast<const char*>(dynamic_cast<const void*>(from));
    // A class whose type record sits twice in the program only misses here.
    if (last.Type != type || last.FromOffset != fromOffset) {
        To* to = dynamic_cast<To*>(from);
        last = {type, fromOffset, to ? reinterpret_cast<const char*>(to) - self : 0, to != nullptr};
        return to;
    }
    return last.Found ? reinterpret_cast<To*>(reinterpret_cast<char*>(from) + last.ToOffset) : nullptr;
}
