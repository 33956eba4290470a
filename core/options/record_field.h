#pragma once
#include "core/model/item.h"
#include "core/values/on_demand.h"

#include <concepts>
#include <cstddef>
#include <memory>

// Where an option's field lies in a record of the option's class, named
// through the class's members: a member of the class or of a base of it
// (&R::Field), an element of a member array (&R::Array, i), a member of a
// member struct (&R::Part, &S::Field) or of an element of a member array of
// structs (&R::Parts, i, &S::Field), or a member of a block the record makes
// on demand (&R::Block, &B::Field): written, it makes the block; read, an
// unmade block gives the field's zero.  Only records of the option's class
// (or of a class derived from it) are ever handed to it.
//
// A member of the class itself is held as a member pointer of TItem, which
// the option list reads through without a call (Member()); a field inside a
// member is reached through a small path object.
template <class F>
class TRecordField {
public:
    template <class R>
        requires std::derived_from<R, TItem>
    TRecordField(F R::*member) // implicit: an option names its field as &R::field
        : FMember(static_cast<F TItem::*>(member))
    {
    }

    template <class R, std::size_t N>
        requires std::derived_from<R, TItem>
    TRecordField(F (R::*array)[N], std::size_t index)
        : FPath(std::make_shared<const TElement<R, N>>(array, index))
    {
    }

    template <class R, class S>
        requires std::derived_from<R, TItem>
    TRecordField(S R::*part, F S::*member)
        : FPath(std::make_shared<const TPartMember<R, S>>(part, member))
    {
    }

    template <class R, class S, std::size_t N>
        requires std::derived_from<R, TItem>
    TRecordField(S (R::*parts)[N], std::size_t index, F S::*member)
        : FPath(std::make_shared<const TElementMember<R, S, N>>(parts, index, member))
    {
    }

    template <class R, class B>
        requires std::derived_from<R, TItem>
    TRecordField(TOnDemand<B> R::*block, F B::*member)
        : FPath(std::make_shared<const TBlockMember<R, B>>(block, member))
    {
    }

    F& In(TItem& item) const { return FPath ? FPath->In(item) : item.*FMember; }
    const F& In(const TItem& item) const { return FPath ? FPath->In(item) : item.*FMember; }

    // The field as a member of the record class itself; null for a field
    // inside a member.
    F TItem::*Member() const { return FPath ? nullptr : FMember; }

private:
    struct TPath {
        virtual ~TPath() = default;
        virtual F& In(TItem& item) const = 0;
        virtual const F& In(const TItem& item) const = 0;
    };

    template <class R, std::size_t N>
    struct TElement final : TPath {
        TElement(F (R::*array)[N], std::size_t index) : Array(array), Index(index) {}
        F& In(TItem& item) const override { return (static_cast<R&>(item).*Array)[Index]; }
        const F& In(const TItem& item) const override { return (static_cast<const R&>(item).*Array)[Index]; }
        F (R::*Array)[N];
        std::size_t Index;
    };

    template <class R, class S>
    struct TPartMember final : TPath {
        TPartMember(S R::*part, F S::*member) : Part(part), Member(member) {}
        F& In(TItem& item) const override { return static_cast<R&>(item).*Part.*Member; }
        const F& In(const TItem& item) const override { return static_cast<const R&>(item).*Part.*Member; }
        S R::*Part;
        F S::*Member;
    };

    template <class R, class S, std::size_t N>
    struct TElementMember final : TPath {
        TElementMember(S (R::*parts)[N], std::size_t index, F S::*member) : Parts(parts), Index(index), Member(member)
        {
        }
        F& In(TItem& item) const override { return (static_cast<R&>(item).*Parts)[Index].*Member; }
        const F& In(const TItem& item) const override { return (static_cast<const R&>(item).*Parts)[Index].*Member; }
        S (R::*Parts)[N];
        std::size_t Index;
        F S::*Member;
    };

    template <class R, class B>
    struct TBlockMember final : TPath {
        TBlockMember(TOnDemand<B> R::*block, F B::*member) : Block(block), Member(member) {}
        F& In(TItem& item) const override { return (static_cast<R&>(item).*Block).Make().*Member; }
        const F& In(const TItem& item) const override { return (static_cast<const R&>(item).*Block).Get().*Member; }
        TOnDemand<B> R::*Block;
        F B::*Member;
    };

    F TItem::*FMember = nullptr;
    std::shared_ptr<const TPath> FPath;
};
