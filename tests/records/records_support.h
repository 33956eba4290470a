#pragma once
// The record tests' session: a logged-on user of a given type and firm, a
// main window that keeps the frames it is asked to send, a trading API
// library that keeps what it is handed, and the record classes registered
// with controls of their own.
#include "core/columns/column.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/repo/repo_info.h"
#include "records/repo/repo_kp.h"
#include "records/valuation/mprice.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/letter_bytes.h"
#include "tradeapi/Vornalis.h"

#include <QCoreApplication>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

struct TCaptureHost : TConnectionLink {
    bool IsConnected() override { return true; }
    // An SSL session's letters are taken only through TLS.
    bool IsSecure() override { return Secure; }
    bool Secure = false;
    void Send(const TData& f) override
    {
        Sent.emplace_back(reinterpret_cast<const uint8_t*>(&f),
                          reinterpret_cast<const uint8_t*>(&f) + 2 + f.Length);
    }
    std::vector<Bytes> Sent; // whole frames: the length word, then the body
};

struct TCaptureLibrary : TTradeApiStatus {
    void putRepoConfirmStatus(int32_t key, int32_t status) override
    {
        Statuses.push_back({key, status});
    }
    void putRepoInfoARM(const TDllRepoInfo& rec) override { Published.push_back(rec); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
    std::vector<TDllRepoInfo> Published;
};

// Records of the kinds the tested records link to: sectors (2), groups of
// instruments (3), instruments (4) and trade accounts (7), each named by
// column 2.
template <int Obj, int Wnd>
class TNamed : public TItem {
public:
    explicit TNamed(TOpList* list) : TItem(list) {}
    TNamed(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    int16_t ObjType() override { return Obj; }
    uint8_t WndType() override { return Wnd; }
    void SetupColumns() override { AddColumn(new TStrColumn(2, 0xFFFFFFFFu, &Text, 10)); }
    std::string Text;
};
using TTestSector = TNamed<240, 2>;
using TInstrGroup = TNamed<243, 3>;
using TInstr = TNamed<241, 4>;
using TAccount = TNamed<242, 7>;

// Other tests of the program may have registered a class already.
template <class T>
void RegisterOnce(int objType)
{
    if (!TItemReg::Find(objType))
        RegisterItemClass<T>();
}

// The record classes these tests use and the tests' own, once per program.
inline void RegisterTestRecords()
{
    if (TItemReg::Find(240))
        return;
    RegisterOnce<TCurInstr>(48);
    RegisterOnce<TFirm>(34);
    RegisterOnce<TOrgan>(44);
    RegisterOnce<TRepoInfo>(80);
    RegisterOnce<TRepoKP>(110);
    RegisterOnce<TMprice>(84);
    RegisterOnce<TMtable>(86);
    RegisterItemClass<TTestSector>();
    RegisterItemClass<TInstr>();
    RegisterItemClass<TAccount>();
    RegisterItemClass<TInstrGroup>();
    // A dialog made before may have built its class's list already.
    for (int type : {34, 44, 80, 110, 84, 86, 48})
        if (TItemReg::Find(type)->OpList()->Count() == 0)
            TItemReg::FindProto(type)->SetupOptions();
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestRecords();
        SetConnectionLink(&host);
        SetTradeApiStatus(&library);
        MakeActList().Clear();
        TItemGroup::ResetUpdates();
        Session().IsLoggedOn = true;
        TextSettings().LanguageRus = 0;
        LogOn(3, 0);
        Session().PackedTradeDate = Date(2024, 3, 21);
        InstallFirmSource();
    }
    void TearDown() override
    {
        MakeActList().Clear();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        TItemGroup::ResetUpdates();
        SetCurFirmSource(nullptr);
        SetConnectionLink(nullptr);
        SetTradeApiStatus(nullptr);
        Session().IsLoggedOn = false;
        LogOn(0, 0);
        Session().PackedTradeDate = 0;
    }

    static void LogOn(uint8_t userType, uint32_t firmId)
    {
        Session().CurUserType = userType;
        Session().CurUserFirmID = firmId;
    }
    static int32_t Date(int year, int month, int day) { return year << 16 | month << 8 | day; }

    // Ends the first full update: every running refresh of the groups made
    // so far is finished.
    static void EndFirstUpdate()
    {
        while (TItemGroup::RefreshesInFlight() > 0)
            for (TItemGroup* group : TItemGroup::Groups())
                group->EndRefresh();
    }

    // The group of that number, made when missing.
    static TItemGroup* Group(uint32_t gid, int wndType, TItem* owner = nullptr)
    {
        TItemGroup* group = TItemGroup::Find(gid);
        return group ? group : new TItemGroup(gid, wndType, owner);
    }

    template <class T>
    static T* Add(int objType, uint32_t id, TItemGroup* group)
    {
        auto* item = static_cast<T*>(TItemReg::NewItem(objType, id, group));
        EXPECT_EQ(group->Add(item), 0);
        return item;
    }

    // The frames a command sends; a request is answered at once by emptying
    // the pending list, which closes the please-wait form.
    std::vector<Bytes> Sending(const std::function<void()>& command)
    {
        host.Sent.clear();
        QTimer::singleShot(0, [] { MakeActList().Clear(); });
        command();
        QCoreApplication::processEvents(); // the answer of a command that sent nothing
        return host.Sent;
    }

    // The last n bytes of a frame: the record part of a change request.
    static Bytes Tail(const Bytes& frame, size_t n)
    {
        return n <= frame.size() ? Bytes(frame.end() - long(n), frame.end()) : frame;
    }

    TCaptureHost host;
    TCaptureLibrary library;
};
