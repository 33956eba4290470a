#pragma once
#include "core/model/main_board.h"

// What the group root reads of the record classes of this layer.  Each
// family adds its entries here; app/main.cpp installs it.
class TRecordBoardSources : public TBoardSources {
public:
    std::vector<TItem*> Instruments() override;
    bool HasValuationPrice(TItem& instrument) override;
    std::string RepdescCode(TItem& repdesc) override;
    std::string RepdescText(TItem& repdesc) override;
    void SortCalendar() override;
    std::vector<TCalendarDay> Calendar() override;
    void SetFirstMtableRow(TItem& row) override;
};
