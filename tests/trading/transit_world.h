#pragma once
// The world of the transit tests: the record classes registered and the
// transit dialog built once (before the transit binds its options to the
// dialog's controls), a market tree with the user's firms, trade accounts,
// the valuation table and the trading calendar, the message boxes answered
// from a list, and a connected main window that keeps every frame sent.
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "records/instrument/instrument.h"
#include "session/letter_host.h"
#include "support/letter_bytes.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TMarket;
class TTransitDlg;

// Message boxes: each text is kept; the answers are given in order, then OK.
struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    std::vector<std::string> Texts, Captions;
    std::deque<int> Answers;
};

struct TKeptFrames : TLetterHost {
    bool IsConnected() override { return true; }
    void Send(const TData& frame) override;
    uint8_t Op(size_t i) const { return Frames.at(i).at(3); }
    // The record part of an action request: what follows its header.
    Bytes Record(size_t i) const { return Bytes(Frames.at(i).begin() + 20, Frames.at(i).end()); }
    std::vector<Bytes> Frames;
};

struct TCalendar : TBoardSources {
    std::vector<TCalendarDay> Calendar() override { return Days; }
    std::vector<TCalendarDay> Days;
};

// An instrument whose short name the test sets.
struct TTestInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    void SetName(const std::string& name) { FName = name; }
};

// Market 1 > sector 2 > group 3 > instruments 9 ("BOND", the one traded)
// and 12 ("COLL", valued at 99.5 through valuation group 7).  The user 101
// of firm 30 (organisation 3); firms 31 (same organisation), 32 (a natural
// person of it) and 33 (organisation 4); stock accounts 40 "ACC1" and 42
// "ACC2", futures account 41 "FUT1".  The trading day is Monday 2 March
// 2026.
class TransitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static TTransitDlg& Dlg();
    // Makes the market one of automatic repo with the term in days.
    void MakeAutoRepo(int termDays);
    TItemGroup* Group(uint32_t gid, int wndType, TItem* owner = nullptr);
    template <class T>
    T* Add(int16_t objType, uint32_t id, TItemGroup* group)
    {
        auto* item = dynamic_cast<T*>(TItemReg::NewItem(objType, id, group));
        EXPECT_NE(item, nullptr);
        group->Add(item);
        return item;
    }
    // Opens the dialog as the instrument's transit command does.
    void Open(int direction);

    TKeptBoxes boxes;
    TKeptFrames sent;
    TCalendar calendar;
    TUserDialogs* formerDialogs = nullptr;
    TMarket* Market = nullptr;
    TTestInstr* Bond = nullptr;
    TTestInstr* Coll = nullptr;
};

inline constexpr int32_t Packed(int y, int m, int d) { return y << 16 | m << 8 | d; }
