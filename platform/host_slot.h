#pragma once

// Where a library reaches a service that a library above it provides: the
// lower library declares the host interface and one slot; the owner of the
// service installs its implementation (once at start-up, or for a test's
// scope with THostInstall).  A slot made with a base answers the base while
// nothing is installed: the honest behaviour of a program without the owner
// (no screen, no window, no library bound).  A slot made without one is
// empty until installed; its users ask Get() and do without.
template <class Host>
class THostSlot {
public:
    constexpr THostSlot() = default;
    constexpr explicit THostSlot(Host& base) : FBase(&base), FHost(&base) {}
    THostSlot(const THostSlot&) = delete;
    THostSlot& operator=(const THostSlot&) = delete;

    // The installed host, else the base.
    Host& operator()() const { return *FHost; }
    // The same, null for an empty slot.
    Host* Get() const { return FHost; }
    // Installs the host (none restores the base) and returns the one
    // installed before (none for the base); the caller keeps it alive.
    Host* Install(Host* host)
    {
        Host* before = FHost == FBase ? nullptr : FHost;
        FHost = host ? host : FBase;
        return before;
    }

private:
    Host* FBase = nullptr;
    Host* FHost = nullptr;
};

// Installs a host through its setter for the guard's lifetime, then puts
// back the one installed before.  Setters return the host they replace.
//   THostInstall<TChartWindows> chartWindows(SetChartWindows, &windows);
template <class Host>
class [[nodiscard]] THostInstall {
public:
    using Setter = Host* (*)(Host*);
    THostInstall(Setter set, Host* host) : FSet(set), FBefore(set(host)) {}
    ~THostInstall() { FSet(FBefore); }
    THostInstall(const THostInstall&) = delete;
    THostInstall& operator=(const THostInstall&) = delete;

private:
    Setter FSet;
    Host* FBefore;
};
