/*
 * Builds the world each order test starts from: one instrument with its order and quote groups,
 * and the publisher, sources and dialogs replaced by recording members.
 */
#include "order_world.h"

#include "records/orders/transit.h"

void OrdersTest::SetUp()
{
    RecordsTest::SetUp();
    // The initialiser of a local static runs once per process, so the classes are registered a
    // single time.
    static const bool registered = [] {
        RegisterOrderClasses();
        RegisterTransitClasses();
        for (int type : {53, 54, 55, 59, 60, 61, 77, 78, 97, 82, 89})
            TItemReg::FindProto(type)->SetupOptions();
        return true;
    }();
    (void)registered;
    SetTradeApiPublisher(&Published);
    SetOrderSources(&Sources);
    SetOrderEvents(&Dialogs);
    TItemGroup* instruments = Group(201, 4);
    auto* instrument = new TNamedInstr(7, instruments);
    // This instrument is made directly and not through the registry, so it is given the option
    // list of type 48.
    instrument->SetOpList(TItemReg::Find(48)->OpList());
    instrument->SetName("BOND-7");
    instrument->SetupColumns();
    instruments->Add(instrument);
    Instr = instrument;
    Instr->Status = 3;
    Orders = Instr->OrderGroup = Child(301, 15);
    Removed = Instr->InactiveOrderGroup = Child(302, 16);
    Quotes = Instr->QuoteGroup = Child(303, 13);
}

void OrdersTest::TearDown()
{
    // The base goes first, so calls made while it tears down still reach the recording members.
    RecordsTest::TearDown();
    SetTradeApiPublisher(nullptr);
    SetOrderSources(nullptr);
    SetOrderEvents(nullptr);
}

TItemGroup* OrdersTest::Child(uint32_t gid, int wndType)
{
    auto* group = new TItemGroup(gid, wndType, Instr);
    Instr->AddChildGroup(group);
    return group;
}
