#pragma once
#include "trading/logic/dir_sat.h"
#include "trading/logic/extern_order.h"
#include "trading/logic/extern_repo_order.h"

#include <memory>

class TItem;

// Orders from outside programs over the order records and the trade
// accounts group: the account is looked up among the accounts the user's
// order entry lists for the instrument, and the order goes out as a new
// record of its class with the request's key, so that the server's answer
// is written back to the library.
class TRecordExternOrderHost : public TExternOrderHost, public TExternRepoHost, public TExternSatisfyHost {
public:
    TRecordExternOrderHost();
    ~TRecordExternOrderHost() override;
    uint32_t FindTrdAcc(TInstrument& instrument, const std::string& code) override;
    uint32_t FindFirm(const std::string& code) override;
    void SendCreate(const TExternOrder& order) override;
    // The repo order's fields go out through its class's option list.
    bool SendRepoCreate(std::unique_ptr<TRepoOrder> order, int32_t key) override;
    // The answer to a direct order, a plain create without a key.
    bool SendSatisfyCreate(std::unique_ptr<TDirOrder> answer) override;

private:
    void dropCurrent();
    // The last order sent; kept while its create request may still refer to
    // it (destroying it detaches it from the request).
    std::unique_ptr<TItem> FCurrent;
};
