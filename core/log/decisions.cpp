/*
 * Wraps a message-box question as a step and hands it, like plain steps, to the installed host.
 */
#include "core/log/decisions.h"

#include "core/log/msgbox.h"
#include "platform/host_slot.h"

namespace {

TDecisionHost runsAtOnce;
THostSlot<TDecisionHost> installed{runsAtOnce};

} // namespace

TDecisionHost* SetDecisionHost(TDecisionHost* host) { return installed.Install(host); }

void Decide(TDecision decision)
{
    // The step owns the decision, so it stays valid if the host runs it after Decide returns.
    installed().Put([decision = std::move(decision)] {
        const int answer = MsgBox(decision.Text, decision.Caption, decision.Style);
        if (decision.Then)
            decision.Then(answer);
    });
}

void Later(std::function<void()> step) { installed().Put(std::move(step)); }
