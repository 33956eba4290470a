#pragma once
// Requested repo deals, their trade accounts and repo obligations, as the
// repo deal reports find them, and the message boxes the reports show.
#include "core/log/user_dialogs.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/deals/deal_hosts.h"
#include "records/repo/repo_info.h"
#include "session/deal_report.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

// The repo dialog's six texts for each deal, by serial number, as the
// dialog works them out (its computation is the trading tests' concern).
struct TRepoCalcKept : TDealEvents {
    // A serial with no entry leaves the caller's texts untouched.
    void RepoReportTexts(TRepoDeal& deal, std::string (&texts)[6]) override
    {
        const auto found = Values.find(deal.Serial);
        if (found != Values.end())
            for (size_t i = 0; i < 6; ++i)
                texts[i] = found->second[i];
    }
    std::map<uint32_t, std::array<std::string, 6>> Values;
};

class RepoWorld : public ::testing::Test, public TUserDialogs {
protected:
    static constexpr uint32_t kDeals = 7001, kObligations = 7002;

    void SetUp() override
    {
        // The class registry outlives a single test, so this runs once per process. The checks
        // skip classes and options that are already set up.
        static const bool registered = [] {
            if (!TItemReg::Find(TDeal::kObjType))
                RegisterDealClasses();
            for (int type : {TDeal::kObjType, TDirDeal::kObjType, TRepoDeal::kObjType})
                if (TItemReg::FindProto(type)->OpList()->Count() == 0)
                    TItemReg::FindProto(type)->SetupOptions();
            return true;
        }();
        (void)registered;
        kept = SetUserDialogs(this);
        SetDealEvents(&Calc);
        accounts = new TItemGroup(TTrdAcc::kGID, TTrdAcc::kWndType, nullptr);
        deals = new TItemGroup(kDeals, 14, nullptr);
        obligations = new TItemGroup(kObligations, 22, nullptr);
        auto* account = new TTrdAcc(5, accounts);
        account->AccName = "ACC1";
        accounts->Add(account);
        ReportDeals() = TReportDeals();
    }
    void TearDown() override
    {
        delete obligations;
        delete deals;
        delete accounts;
        // The chosen deals name items by group and id, and those items are gone now.
        ReportDeals() = TReportDeals();
        // Calc dies with the fixture, so the pointer to it must not stay installed.
        SetDealEvents(nullptr);
        SetUserDialogs(kept);
    }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Boxes.push_back(text);
        return 1;
    }

    // A requested repo deal on ACC1 of 1000 at open price 5, close price 5.5.
    TRepoDeal* Requested(uint32_t id, uint32_t serial, int direction, bool closeLeg)
    {
        // The cast holds because the type asked for is TRepoDeal's own.
        auto* deal = static_cast<TRepoDeal*>(TItemReg::NewItem(TRepoDeal::kObjType, id, deals));
        deals->Add(deal);
        deal->Serial = serial;
        deal->TrdAccID = 5;
        deal->Direction = int8_t(direction);
        deal->IsCloseFlag = closeLeg ? 1 : 0;
        deal->Quantity = 1000;
        deal->FPrice = 5;
        deal->ClosePrice = 5.5;
        // Dates are packed as year, month and day: 1 to 11 March 2024, a term of 10 days.
        deal->Date = (2024 << 16) | (3 << 8) | 1;
        deal->CloseDate = (2024 << 16) | (3 << 8) | 11;
        TReportDeals& chosen = ReportDeals();
        // Adds the deal to the chosen ones, which is what makes it requested.
        chosen.Deals[size_t(chosen.Count++)] = {kDeals, id};
        return deal;
    }
    // openDeal is the deal's serial number, not its item id.
    TRepoInfo* Obligation(uint32_t id, int32_t openDeal)
    {
        auto* info = new TRepoInfo(id, obligations);
        obligations->Add(info);
        info->OpenDeal = openDeal;
        return info;
    }

    std::vector<std::string> Boxes;
    TRepoCalcKept Calc;
    TItemGroup *accounts = nullptr, *deals = nullptr, *obligations = nullptr;

private:
    TUserDialogs* kept = nullptr;
};
