#pragma once
// The world of the transit tests, over the order dialog's (instrument 9
// "KZTO" of stock market 1 > sector 2 > group 3, accounts 40 "FUT1" and 41
// "ACC1", the frames sent and the boxes answered): the transit dialog built
// once before the transit binds its options to its controls; the stock
// account 42 "ACC2"; instrument 12 "COLL" valued at 99.5 through valuation
// group 7; the user 101 of firm 30 (organisation 3) with firms 31 (same
// organisation), 32 (a natural person of it) and 33 (organisation 4); the
// trading calendar.  The trading day is Monday 2 March 2026.
#include "order_dlg_world.h"

#include "core/model/main_board.h"
#include "records/orders/order_hosts.h"

#include <deque>
#include <functional>

class TTransitDlg;

// Message boxes: texts and captions kept, answered in order, then OK.
struct TTransitBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string& caption, int style) override;
    std::vector<std::string> Texts, Captions;
    std::deque<int> Answers;
};

struct TTransitCalendar : TBoardSources {
    std::vector<TCalendarDay> Calendar() override { return Days; }
    std::vector<TCalendarDay> Days;
};

// The user signer of the world: a fixed block, the text kept.
struct TWorldSigner : TOrderSigner {
    TSignBlock SignText(const std::string& text) override
    {
        Texts.push_back(text);
        TSignBlock b;
        b.Time = "02.03.2026 10:30:05";
        b.Nick = "demo";
        return b;
    }
    std::vector<std::string> Texts;
};

class TransitTest : public OrderDlgTest {
protected:
    void SetUp() override;
    void TearDown() override;
    static TTransitDlg& Form();
    // Makes the market one of automatic repo with the term in days.
    void MakeAutoRepo(int termDays);
    template <class T>
    T* Add(int16_t objType, uint32_t id, TItemGroup* group)
    {
        auto* item = dynamic_cast<T*>(TItemReg::NewItem(objType, id, group));
        EXPECT_NE(item, nullptr);
        group->Add(item);
        return item;
    }
    // Opens the dialog as the instrument's transit command does and sets it
    // up, as it shows.
    void Open(int direction);
    // Runs the dialog opened for the direction: the entry typed into the
    // shown form, then OK; true when the transit was sent, false when a
    // fault kept the form open or it was cancelled.
    bool Accept(int direction, const std::function<void(TTransitDlg&)>& entry);
    // The operation code of frame i (10 create).
    uint8_t Op(size_t i) const { return frames.Frames.at(i).at(1); }

    TTransitBoxes transitBoxes;
    TWorldSigner worldSigner;
    TTransitCalendar calendar;
    TWorldInstr* Bond = nullptr; // the order world's instrument
    TWorldInstr* Coll = nullptr;
};

inline constexpr int32_t Packed(int y, int m, int d) { return y << 16 | m << 8 | d; }
