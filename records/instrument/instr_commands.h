#pragma once
#include <cstdint>

class TItem;

// The instrument's own commands, called on the current instrument.
enum class TInstrCommand {
    Buy,
    Sell,
    DirOrder,
    RepoOrder,
    BOrder,
    DelOwnOrders,
    SetState18,
    SetState3,
    Pause,
    Resume,
    SetState1,
    FixingStep,
};

// The instrument's commands and its state request, as trading sessions and
// the main window's trading commands use them.  The unit of the instrument
// commands installs it; the base is a program without them, where no
// request is made and no command runs.
class TInstrCommands {
public:
    virtual ~TInstrCommands() = default;
    // Asks the server to move the instrument to the trading state.
    virtual void RequestState(TItem& /*instrument*/, uint8_t /*state*/) {}
    virtual void Run(TItem& /*instrument*/, TInstrCommand /*command*/) {}
    // Whether the command is open to the user now (BOrder: whether the
    // instrument's sector takes two-sided orders).  The base allows nothing.
    virtual bool Can(TItem& /*instrument*/, TInstrCommand /*command*/) { return false; }
};
TInstrCommands* SetInstrCommands(TInstrCommands* commands); // none restores the base
TInstrCommands& InstrCommands();
