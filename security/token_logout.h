#pragma once
// Installs the token binding for the token operations, with the logout a
// USBException makes, for the life of this object.
#include "core/values/exceptions.h"
#include "security/ikey_dll.h"

#include <optional>

class TIKeyInstall : private TUsbLogoutHandler {
public:
    explicit TIKeyInstall(IKeyDLL* binding)
        : Binding(binding), BindingBefore(SetIKey(binding)), LogoutBefore(SetUSBLogoutHandler(this)) {}
    ~TIKeyInstall() override
    {
        SetUSBLogoutHandler(LogoutBefore);
        SetIKey(BindingBefore);
    }
    TIKeyInstall(const TIKeyInstall&) = delete;
    TIKeyInstall& operator=(const TIKeyInstall&) = delete;

private:
    void Logout() override { Binding->MLogout(); }

    IKeyDLL* Binding;
    IKeyDLL* BindingBefore;
    TUsbLogoutHandler* LogoutBefore;
};
