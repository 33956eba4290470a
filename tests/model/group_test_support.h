/*
 * Stands in for the main window and the server link, so the tests can drive the groups and read
 * back what they sent and told. SetUp installs one TTestHost in both roles. The groups' refresh
 * requests then land in its Refreshes, while its views, one for each window type from 1 to
 * MaxWndType, append notices to its Actions. Tests move testTick by hand and end refreshes
 * themselves. TearDown destroys the groups while the host is still installed, then checks that no
 * record outlived them.
 */
#pragma once
// A small world for the group tests: a record class of the tests' own, a main
// window and views over every group that write down what they are told, a
// clock the test moves and the system log captured.
#include "core/columns/column.h"
#include "support/syslog_capture.h"
#include "core/values/deadline.h"
#include "core/model/group_host.h"
#include "core/model/group_observer.h"
#include "core/model/session_link.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class TTestRecord : public TItem {
public:
    TTestRecord(uint32_t id, TItemGroup* group, uint8_t wndType, int16_t objType = 1)
        : TItem(id, group), FType(wndType), FObjType(objType)
    {
        ++Alive;
    }
    ~TTestRecord() override { --Alive; }
    uint8_t WndType() override { return FType; }
    int16_t ObjType() override { return FObjType; }
    // A text column (2 the code or name, 3 a user's login name).
    TTestRecord* WithText(uint8_t columnId, std::string text)
    {
        // The column gets the address of this one member, so a second call would overwrite the
        // string the first column was given.
        Text = std::move(text);
        AddColumn(new TStrColumn(columnId, 0xFF, &Text, 10));
        return this;
    }

    std::string Text;

    static inline int Alive = 0;

private:
    uint8_t FType;
    int16_t FObjType;
};

struct TSentRefresh {
    uint32_t GID, Number, LastTS;
};

// A view over every group of one window type, writing into a shared log.
class TTypeView : public TGroupObserver {
public:
    using TLog = std::vector<std::tuple<int, uint32_t, uint32_t>>;
    TTypeView(uint8_t wndType, TLog& actions, std::vector<uint8_t>& renewed)
        : FType(wndType), FActions(actions), FRenewed(renewed)
    {
        Observe(nullptr, wndType);
    }
    void RecordAdded(TItem& item) override { FActions.emplace_back(caAdd, item.GID(), item.ID()); }
    void RecordChanged(TItem& item) override { FActions.emplace_back(caChange, item.GID(), item.ID()); }
    void RecordRemoving(TItem& item) override { FActions.emplace_back(caRemove, item.GID(), item.ID()); }
    // No record is concerned, so the record field is 0 and Noticed() answers the group's number
    // for this action.
    void GroupGone(TItemGroup& group) override { FActions.emplace_back(caGroupGone, group.GID(), 0); }
    void ListChanged() override {}
    void TypeGroupRenewed() override { FRenewed.push_back(FType); }
    bool ShowsGroup(uint32_t) const override { return true; }

private:
    uint8_t FType;
    TLog& FActions;
    std::vector<uint8_t>& FRenewed;
};

class TTestHost : public TGroupHost, public TConnectionLink {
public:
    TTestHost()
    {
        for (int type = 1; type <= MaxWndType; ++type)
            FViews.push_back(std::make_unique<TTypeView>(uint8_t(type), Actions, ResetTypes));
    }

    int UpdateTime() override { return UpdateSeconds; }
    bool LoadDialogIdle() override { return Idle; }
    void SendRefresh(uint32_t gid, uint32_t number, uint32_t lastTS) override
    {
        Refreshes.push_back({gid, number, lastTS});
    }
    void SendSuperUpdate() override { ++SuperUpdates; }
    bool IsConnected() override { return Connected; }

    // The GIDs of the groups whose refreshes were sent, in order.
    std::vector<uint32_t> RefreshedGIDs() const
    {
        std::vector<uint32_t> gids;
        for (const auto& r : Refreshes)
            gids.push_back(r.GID);
        return gids;
    }
    // The record IDs of the notices with that action, in order.
    std::vector<uint32_t> Noticed(int action) const
    {
        std::vector<uint32_t> ids;
        for (const auto& [a, gid, id] : Actions)
            if (a == action)
                ids.push_back(action == caGroupGone ? gid : id);
        return ids;
    }

    bool Idle = true;
    // The tests see a refresh time out after 15 times this: 4 gives 60 seconds, the default 5
    // gives 75.
    int UpdateSeconds = 5;
    int SuperUpdates = 0;
    bool Connected = true;
    std::vector<TSentRefresh> Refreshes;
    std::vector<std::tuple<int, uint32_t, uint32_t>> Actions;
    std::vector<uint8_t> ResetTypes;

private:
    // Declared after Actions and ResetTypes, so the views are destroyed before the logs they hold
    // references to.
    std::vector<std::unique_ptr<TTypeView>> FViews;
};

// At namespace scope, so the lambda given to SetTickSource reads it without a capture.
inline uint32_t testTick = 0;

class GroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGroupHost(&host);
        SetConnectionLink(&host);
        Session().IsLoggedOn = true;
        testTick = 1000;
        SetTickSource([] { return testTick; });
        TItemGroup::ResetUpdates();
        TTestRecord::Alive = 0;
    }
    void TearDown() override
    {
        // Groups() is asked again on each pass because every delete changes it. It is ordered by
        // number, so the highest goes first: group 60, owned by a record of group 2, goes while
        // its owner is alive.
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        EXPECT_EQ(TTestRecord::Alive, 0);
        TItemGroup::ResetUpdates();
        SetTickSource(nullptr);
        SetGroupHost(nullptr);
        SetConnectionLink(nullptr);
        Session().IsLoggedOn = false;
    }

    int LogCount(const std::string& line) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    // A wndType of 0 takes the group's own type; another value files the record in that type's
    // list, as 30 does for a record in a group of type 15. A refused record fails the test but is
    // still returned.
    TTestRecord* AddRecord(TItemGroup* group, uint32_t id, uint8_t wndType = 0)
    {
        auto* item = new TTestRecord(id, group, wndType ? wndType : group->WndType());
        EXPECT_EQ(group->Add(item), 0);
        return item;
    }

    std::vector<uint32_t> IDs(const TItemGroup* group) const
    {
        std::vector<uint32_t> ids;
        for (int i = 0; i < group->GetCount(); ++i)
            ids.push_back(group->Item(i)->ID());
        return ids;
    }

    TTestHost host;
    SysLogCapture logSink;
    // Refers to the capture's own lines, so log.clear() empties the capture; it must stay declared
    // after logSink.
    std::vector<std::string>& log = logSink.lines;
};
