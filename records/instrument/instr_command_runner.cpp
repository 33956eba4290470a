/*
 * Carries commands and state requests from callers that hold a plain TItem to the TInstrument
 * behind it. Run performs a command and Can tells whether it is to be offered; for an item that is
 * no instrument, Run does nothing and Can answers false. The rules themselves stay in TInstrument.
 */
#include "records/instrument/instr_command_runner.h"

#include "records/instrument/instrument.h"
#include "records/market/sector.h"

void TInstrCommandRunner::RequestState(TItem& item, uint8_t state)
{
    // The code goes out as given: unlike SetState18 and its kin, this path tests neither the
    // user's role nor the present status.
    if (auto* instrument = dynamic_cast<TInstrument*>(&item))
        instrument->RequestState(state);
}

void TInstrCommandRunner::Run(TItem& item, TInstrCommand command)
{
    auto* in = dynamic_cast<TInstrument*>(&item);
    if (!in)
        return;
    // Can is not asked first, as the actions check their own conditions; FixingStep merely needs a
    // quote line.
    switch (command) {
    case TInstrCommand::Buy: in->Buy(); break;
    case TInstrCommand::Sell: in->Sell(); break;
    case TInstrCommand::DirOrder: in->DirOrder(); break;
    case TInstrCommand::RepoOrder: in->RepoOrder(); break;
    case TInstrCommand::BOrder: in->BOrder(); break;
    case TInstrCommand::DelOwnOrders: in->DelOwnOrders(); break;
    case TInstrCommand::SetState18: in->SetState18(); break;
    case TInstrCommand::SetState3: in->SetState3(); break;
    case TInstrCommand::Pause: in->Pause(); break;
    case TInstrCommand::Resume: in->Resume(); break;
    case TInstrCommand::SetState1: in->SetState1(); break;
    case TInstrCommand::FixingStep: in->FixingStep(); break;
    }
}

bool TInstrCommandRunner::Can(TItem& item, TInstrCommand command)
{
    auto* in = dynamic_cast<TInstrument*>(&item);
    if (!in)
        return false;
    switch (command) {
    case TInstrCommand::Buy: return in->CanBuy();
    case TInstrCommand::Sell: return in->CanSell();
    case TInstrCommand::DirOrder: return in->CanDirOrder();
    case TInstrCommand::RepoOrder: return in->CanRepoOrder();
    // Answered from the sector's setting alone; the rights to buy and sell are tested when BOrder
    // runs.
    case TInstrCommand::BOrder: {
        auto* sector = dynamic_cast<TSector*>(in->Sector());
        return sector && sector->BLimOrders();
    }
    case TInstrCommand::DelOwnOrders: return in->CanDelOwnOrders();
    case TInstrCommand::SetState18: return in->CanSetState18();
    case TInstrCommand::SetState3: return in->CanSetState3();
    case TInstrCommand::Pause: return in->CanPause();
    case TInstrCommand::Resume: return in->CanResume();
    case TInstrCommand::SetState1: return in->CanSetState1();
    // The fixing step goes by the instrument's state, not by a predicate.
    case TInstrCommand::FixingStep: return false;
    }
    return false;
}
