/*
 * Keeps one program-wide list of observers, free of nulls and duplicates, which Notify and Ask
 * check again before each call.
 */
#include "session/session_observer.h"

#include <algorithm>

void TSessionObservers::Add(TSessionObserver* observer)
{
    if (observer && !registered(observer))
        FObservers.push_back(observer);
}

void TSessionObservers::Remove(TSessionObserver* observer)
{
    // An observer that is not in the list changes nothing.
    std::erase(FObservers, observer);
}

bool TSessionObservers::registered(const TSessionObserver* observer) const
{
    return std::find(FObservers.begin(), FObservers.end(), observer) != FObservers.end();
}

TSessionObservers& SessionObservers()
{
    static TSessionObservers observers;
    return observers;
}
