#pragma once
// An instrument of the tests' own, named directly (the server's letter
// names the workstation's own instruments).
#include "core/model/item.h"
#include "records/instrument/instrument.h"

#include <string>

class TNamedInstr : public TCurInstr {
public:
    using TCurInstr::TCurInstr;
    static constexpr int Type = 237;
    int16_t ObjType() override { return Type; }
    void SetName(const std::string& name) { FName = name; }

    static void Register()
    {
        if (TItemReg::Find(Type))
            return;
        RegisterItemClass<TNamedInstr>();
        TItemReg::FindProto(Type)->SetupOptions();
    }
    static TNamedInstr* Make(TItemGroup* group, uint32_t id, const std::string& name)
    {
        auto* instrument = static_cast<TNamedInstr*>(TItemReg::NewItem(Type, id, group));
        instrument->SetName(name);
        return instrument;
    }
};
