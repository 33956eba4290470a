#include "records/instrument/instr_command_runner.h"

#include "records/instrument/instrument.h"

void TInstrCommandRunner::RequestState(TItem& item, uint8_t state)
{
    if (auto* instrument = dynamic_cast<TInstrument*>(&item))
        instrument->RequestState(state);
}

void TInstrCommandRunner::Run(TItem& item, TInstrCommand command)
{
    auto* in = dynamic_cast<TInstrument*>(&item);
    if (!in)
        return;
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
