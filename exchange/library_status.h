#pragma once
#include "session/letter_host.h"

class TVornalisDLL;

// The answers of pending requests and the repo obligations' publication,
// carried into the bound library while the logged-on user may use it;
// otherwise nothing reaches the library.
class TLibraryStatus : public TTradeApiStatus {
public:
    explicit TLibraryStatus(TVornalisDLL& dll) : Dll(dll) {}
    void putOrderStatus(int32_t key, int32_t status) override;
    void putDelOrderStatus(int32_t key, int32_t status) override;
    void putRepoConfirmStatus(int32_t key, int32_t status) override;
    void putTransitStatus(int32_t key, int32_t status) override;
    void putDealConfirmStatus(int32_t key, int32_t status) override;
    void putTransitConfirmStatus(int32_t key, int32_t status) override;
    void putRepoInfoARM(const TDllRepoInfo& rec) override;

private:
    TVornalisDLL& Dll;
};
