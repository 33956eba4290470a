#pragma once
// The requests that the direct quotes editor sends for a firm's lines of one
// sector, worked out before anything goes out: one request per row whose
// line must change, so a question the user cancels leaves nothing sent.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TFirmDirQuot;

// A line's values as the editor sends them.
struct TDirQuotValues {
    double BuyPrice = 0, SellPrice = 0; // 4 decimals
    uint32_t BuyQty = 0, SellQty = 0;
    std::string Note;
    bool Empty() const { return BuyPrice == 0 && SellPrice == 0 && BuyQty == 0 && SellQty == 0 && Note.empty(); }
};

// One row of the grid: the cells as typed, the firm's line of the row's
// instrument (none without one) and the instrument's trading state.
struct TDirQuotRow {
    std::string BuyPrice, BuyQty, SellPrice, SellQty, Note;
    TFirmDirQuot* Line = nullptr;
    uint8_t InstrStatus = 0;
};

enum class TQuotStep { Create, Change, Delete };

struct TQuotRequest {
    size_t Row = 0;
    TQuotStep Step = TQuotStep::Create;
    TDirQuotValues Values;
    bool DirSav = false;
    bool Active = false;
};

struct TDirQuotPlan {
    // A side with a price but no quantity or the other way round: nothing is
    // sent; the row and the grid column (1 buy, 3 sell) of the fault.
    struct TFault {
        size_t Row = 0;
        int Column = 1;
        std::string Text;
    };
    std::optional<TFault> Fault;
    // Trading is open but nothing changed on an instrument being traded:
    // the user is asked first.
    bool Ask = false;
    // Every instrument is closed: the lines go out inactive and the user is
    // told to quote again when trading opens.
    bool Closed = false;
    std::vector<TQuotRequest> Requests;
};

// The values of a row's cells.
TDirQuotValues RowValues(const TDirQuotRow& row);
// The line differs from the values by a price step of 0.00001 or more, a
// quantity, the note or the saving flag.
bool LineDiffers(const TFirmDirQuot& line, const TDirQuotValues& values, bool dirSav);

TDirQuotPlan PlanDirQuotApply(const std::vector<TDirQuotRow>& rows, bool dirSav);
