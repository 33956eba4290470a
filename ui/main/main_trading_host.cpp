#include "ui/main/main_trading_host.h"

#include "session/program_end.h"
#include "ui/main/main_form.h"
#include "records/instrument/instrument.h"

TItem* TMainTradingHost::CurInstr() { return FForm.CurInstr(); }

TItem* TMainTradingHost::CurSector()
{
    auto* instrument = dynamic_cast<TInstrument*>(FForm.CurInstr());
    return instrument ? instrument->Sector() : nullptr;
}

bool TMainTradingHost::WaitFirstUpd() { return FForm.Settings.WaitFirstUpd; }

bool TMainTradingHost::MessageSoundOn() { return FForm.Settings.Snd5; }

void TMainTradingHost::PlayMessageSound() { FForm.PlayDealSound(FForm.Settings.SndFile5, false); }

void TMainTradingHost::SaveAndEnd(int exitCode)
{
    if (FForm.Settings.SaveOptions)
        FForm.Config->SaveUserVars();
    FForm.CloseAllWindows();
    EndProgram(exitCode);
}
