#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One column a grid window can show: taken from the record classes of the
// window's type when the window is built, kept for the window's life.
struct TColInfo {
    uint8_t ColID = 0;
    uint8_t Kind = 0;      // how the column sorts
    int Position = 0;      // index at creation: the default order
    int Width = 0;         // natural width in pixels
    int ShownWidth = 0;    // the width, at least 10 pixels
    int Offset = 0;        // shown widths of the visible entries before this one
    bool Visible = true;
};

// The column list of one window, in column order.
class TColInfoList {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    // An index outside the list raises "Wrong ACol in TMDIChild::ColInfo()".
    TColInfo& At(int index);
    const TColInfo& At(int index) const;
    // An index outside the list raises EMDIChildWrongCol.
    uint8_t ColID(int index) const;
    // The index of the entry with that column id, -1 when none.
    int IndexOfID(int columnId) const;

    void Add(uint8_t columnId, uint8_t kind, int width);
    // Hiding or showing an entry moves the offsets of every later entry.
    void SetVisible(int index, bool visible);
    void ResetDefaults();
    void RecomputeOffsets();
    int VisibleCount() const;

private:
    std::vector<TColInfo> FList;
};

// Measures a column for the window's font: the caption's width in pixels and
// the font's point size.
struct TColMeasure {
    std::function<int(const std::string& caption)> CaptionWidth;
    int PointSize = 8;
};

// The columns a window of the type shows the logged-on user: the columns of
// every registered class of the type, in object-type order then column order,
// whose mask holds both the user type's bit and the window kind's bit, each
// column id once.
TColInfoList BuildColumns(int wndType, int userType, bool groupWindow, const TColMeasure& measure);
