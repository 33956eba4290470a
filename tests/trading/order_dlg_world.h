#pragma once
// The order entry dialog over a small market: stock market 1 > sector 2 >
// group 3 > instrument 9 "KZTO" with its order group 311, the user's trade
// accounts, a connected main window that keeps every frame sent, message
// boxes that are written down and answered OK, and user-action records
// kept.  The dialog is built once, before the order classes set up their
// options, as at the program's start.
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/letter_bytes.h"
#include "trading/order_dlg.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct TWorldInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    void SetName(const std::string& name) { FName = name; }
};

struct TMarketPath {
    TMarket* Market = nullptr;
    TSector* Sector = nullptr;
    TWorldInstr* Instrument = nullptr;
};

// Stock market 1 > sector 2 > group 3 > instrument 9 "KZTO" with the
// instruments' options, filed under the markets' group.
TMarketPath FileMarketPath(TItemGroup* markets);

// Connected; every frame is kept.
struct TKeptFrames : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override { Frames.push_back(Written(f)); }
    // The record part of an action request: what follows its header.
    Bytes Record(size_t i) const { return Bytes(Frames.at(i).begin() + 18, Frames.at(i).end()); }
    std::vector<Bytes> Frames;
};

// Boxes answered OK (or Answer), their texts kept.
struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return Answer;
    }
    std::vector<std::string> Texts;
    int Answer = 1;
};

struct TKeptLogs : TOrderSources {
    void WriteLog(const TOrderLogRecord& record) override { Logs.push_back(record); }
    std::vector<TOrderLogRecord> Logs;
};

class TRepoDlg;

class OrderDlgTest : public ::testing::Test {
protected:
    static TOrderDlg& Dlg();
    // The repo order dialog, built with the order dialog before the order
    // classes bind their options.
    static TRepoDlg& RepoDlg();
    void SetUp() override;
    void TearDown() override;
    // A new limit order on instrument 9 set up as the buy command does.
    void NewOrder(int direction = 0);

    TOrderDlg& dlg = Dlg();
    TWorldInstr* instrument = nullptr;
    TSector* sector = nullptr;
    TMarket* market = nullptr;
    TKeptFrames frames;
    TKeptBoxes boxes;
    TKeptLogs logs;
    TUserDialogs* previousDialogs = nullptr;
};
