#pragma once
// The world of the two-sided order, obligation, direct quotes and direct
// answer dialogs: the program's trading dialogs built before the option
// lists are set up, as at start-up; stock market 1 > sector 2 > group 3 >
// instrument 9 "KZTO" (precision 2) with its order group 311 and
// direct-quote group 511, instrument 10 "BOND" of the same sector, trade
// accounts 41 "ACC1" and 43 "CONF" (requires confirmation) of the stock
// market and 42 "FUT1" of futures, firms 11 "FIRMA" (the user's) and 12
// "FIRMB"; a connected main window that keeps every frame; boxes answered
// with the first button unless told otherwise.
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/fake_record_layouts.h"
#include "support/letter_bytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

class TBOrderDlg;
class TOrderDlg;
class TDirQuotDlg;
class TDirSatDlg;
class TNtradeDlg;

struct TSentFramesKept : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override { Frames.push_back(Written(f)); }
    std::vector<Bytes> Frames;
};

struct TBoxesKept : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        if (Answers.empty())
            return 1;
        const int a = Answers.front();
        Answers.pop_front();
        return a;
    }
    std::vector<std::string> Texts;
    std::deque<int> Answers;
};

template <class T> struct TNamedRecord : T {
    using T::T;
    void SetName(const std::string& name) { this->FName = name; }
};

class TwoSidedWorld : public ::testing::Test {
protected:
    static TBOrderDlg& BOrder();
    // The order entry dialog built beside it.
    static TOrderDlg& OrderEntry();
    static TNtradeDlg& Ntrade();
    static TDirQuotDlg& DirQuot();
    static TDirSatDlg& DirSat();
    void SetUp() override;
    void TearDown() override;

    // The operation code of frame i (6 delete, 10 create, 11 change) and the
    // fields a create request carries, read with the demonstration server's
    // layout of the record.
    uint8_t Op(size_t i) const { return frames.Frames.at(i).at(1); }
    FakeValues Created(size_t i) const;
    // A change request's record ID and fields.
    std::pair<uint32_t, FakeValues> Changed(size_t i, uint16_t objType) const;

    TSentFramesKept frames;
    TBoxesKept boxes;
    TUserDialogs* previousBoxes = nullptr;
    TNamedRecord<TCurInstr>* kzto = nullptr;
    TNamedRecord<TCurInstr>* bond = nullptr;
    TSector* sector = nullptr;
    TItemGroup* quotes = nullptr;
};

