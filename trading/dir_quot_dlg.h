#pragma once
#include "ui/common/dlg.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TFirmDirQuot;
class TInstrument;
class TItem;

// A firm's indicative direct quotes for all instruments of one sector at
// once, in a grid: per instrument the buy price and quantity, the sell price
// and quantity and a note.  OK sends one request per row whose line must
// change: a new line, a change or a removal.
class TDirQuotDlg : public TDlg {
public:
    // Raises "NULL pFirmDirQuot in TDirQuotDlg constructor" without the
    // firm line class.  Binds the line's controls.
    explicit TDirQuotDlg(QWidget* owner = nullptr);

    // Edits the firm's lines of the sector's instruments; the modal result.
    int ShowFirm(TItem* firm, TItem* sector);
    void FillLines();
    void FillGrid();
    // Sends the changes; false keeps the dialog open.
    bool Apply();

    QTableWidget* StringGrid1;
    QLabel *Label1, *Label2;
    QCheckBox* DirSav;
    // Hidden: the controls a line's options are bound to.
    QLineEdit *BuyPrice, *BuyQty, *SellPrice, *SellQty, *Note;
    QCheckBox* Active;

private:
    TInstrument* InstrumentOf(size_t row) const;
    TFirmDirQuot* LineOf(size_t row) const;

    TFirmDirQuot* FProto;
    uint32_t FFirmID = 0;
    TItem* FSector = nullptr;
    // The sector's instruments, one per row, by ID: a record that goes while
    // the dialog is open is looked up again, never read through a stale
    // pointer.
    std::vector<uint32_t> FInstrIDs;
};

// The editor the trading commands open; none: the program has none.
TDirQuotDlg* SetDirQuotEditor(TDirQuotDlg* editor);
TDirQuotDlg* DirQuotEditor();
