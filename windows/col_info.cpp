/*
 * Keeps a window's columns and the pixel offset at which each starts. BuildColumns fills the list
 * from the registered prototypes through Add; hiding, showing and resetting then work on the same
 * entries. An offset is the sum of the shown widths of the visible entries before it, so whoever
 * changes a width or the visibility through At must call RecomputeOffsets afterwards.
 */
#include "windows/col_info.h"

#include "core/columns/column.h"
#include "core/columns/column_caption.h"
#include "platform/exception.h"
#include "core/values/exceptions.h"
#include "core/model/item.h"

#include <algorithm>

TColInfo& TColInfoList::At(int index)
{
    if (index < 0 || index >= Count())
        throw Exception("Wrong ACol in TMDIChild::ColInfo()");
    return FList[index];
}

const TColInfo& TColInfoList::At(int index) const
{
    // The other overload just checks the index and returns a reference, so nothing is modified
    // here.
    return const_cast<TColInfoList*>(this)->At(index);
}

uint8_t TColInfoList::ColID(int index) const
{
    if (index < 0 || index >= Count())
        throw EMDIChildWrongCol();
    return FList[index].ColID;
}

int TColInfoList::IndexOfID(int columnId) const
{
    for (int i = 0; i < Count(); ++i)
        if (FList[i].ColID == columnId)
            return i;
    return -1;
}

void TColInfoList::Add(uint8_t columnId, uint8_t kind, int width)
{
    TColInfo info;
    info.ColID = columnId;
    info.Kind = kind;
    // Taken before push_back, so it equals the new entry's index.
    info.Position = Count();
    info.Width = width;
    info.ShownWidth = std::max(width, 10);
    FList.push_back(info);
    RecomputeOffsets();
}

void TColInfoList::SetVisible(int index, bool visible)
{
    TColInfo& info = At(index);
    // Without this return a repeated call would shift the later offsets twice.
    if (info.Visible == visible)
        return;
    info.Visible = visible;
    const int delta = visible ? info.ShownWidth : -info.ShownWidth;
    // With shown widths 50, 30 and 40 the offsets are 0, 50 and 80; hiding the second entry moves
    // the third to 50.
    for (int i = index + 1; i < Count(); ++i)
        FList[i].Offset += delta;
}

void TColInfoList::ResetDefaults()
{
    // Position holds the creation index, so this undoes a reordering.
    std::stable_sort(FList.begin(), FList.end(),
                     [](const TColInfo& a, const TColInfo& b) { return a.Position < b.Position; });
    for (TColInfo& info : FList) {
        info.Visible = true;
        info.ShownWidth = info.Width;
    }
    RecomputeOffsets();
}

void TColInfoList::RecomputeOffsets()
{
    int offset = 0;
    for (TColInfo& info : FList) {
        info.Offset = offset;
        if (info.Visible)
            offset += info.ShownWidth;
    }
}

int TColInfoList::VisibleCount() const
{
    return static_cast<int>(std::count_if(FList.begin(), FList.end(),
                                          [](const TColInfo& i) { return i.Visible; }));
}

TColInfoList BuildColumns(int wndType, int userType, bool groupWindow, const TColMeasure& measure)
{
    TColInfoList list;
    const uint32_t set = ColumnViewSet(userType, groupWindow);
    for (int objType = 1; objType <= 255; ++objType) {
        TItem* proto = TItemReg::FindProto(objType);
        if (!proto || proto->WndType() != wndType)
            continue;
        for (int i = 0; i < proto->ColCount(); ++i) {
            const TColumnRef column = proto->Col(i);
            // The first class to bring a column id fixes its kind and width.
            if (!column->Visible(set) || list.IndexOfID(column->ColID()) >= 0)
                continue;
            // A width of 10 at 8 points gives 80; a caption of 90 pixels gives 95 and wins.
            const int byChars = column->Width() * measure.PointSize;
            const int byCaption =
                measure.CaptionWidth ? measure.CaptionWidth(ColumnCaption(column->ColID())) + 5 : 0;
            list.Add(column->ColID(), column->Kind(), std::max(byChars, byCaption));
        }
    }
    return list;
}
