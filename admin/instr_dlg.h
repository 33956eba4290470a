#pragma once
#include "records/instrument/instr_dlg_rules.h"
#include "records/instrument/instr_hosts.h"
#include "ui/common/record_dlg.h"

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TInstrOwner;
class TInstrument;
class TRadioGroup;
class TTradeParams;

// The parameters of a market, a sector, a group of instruments or an
// instrument ("Параметры рынка" and so on): made once at start-up, before the
// option lists are built, and reused for every record of the four levels.
// It claims the records' control slots, so the options it shows count as
// bound, and binds each class's options to its widgets by those slots; the
// pages and controls a level shows, who may change them and the checks
// after OK follow records/instrument/instr_dlg_rules.h.
class TInstrDlg : public TRecordDlg, public TAverPriceEvents {
public:
    explicit TInstrDlg(QWidget* owner = nullptr);
    ~TInstrDlg() override;

    // Runs the dialog for the record, or for a new record of the object type
    // when there is none, and sends the create or change request on OK.  A
    // new record belongs to the group of the grid window it is added from
    // (windowGID as TItem::AddItem takes it); a new market needs a grid
    // window but always goes among the markets.  The modal result: 1 OK,
    // 2 Cancel, 3 without showing anything when a new record has no grid
    // window group to belong to.  An object type other than a market's, a
    // sector's, a group's or an instrument's raises.
    int ShowModal(TItem* record, int16_t objType, int64_t windowGID);

    // The control of the form's name (none when the form has no such control).
    template <class W>
    W* Control(const char* name) const
    {
        return findChild<W*>(QString::fromLatin1(name));
    }
    QWidget* Page(instr_dlg::TPage page) const { return FPages[page]; }

    QTabWidget* PageControl1;
    QComboBox* ContrCurr;
    QComboBox* CrossCurr;

    // The form's handlers that the user's typing and clicks run.
    void FillContrCurrList();
    void ContrCurrChange(int index);
    void CrossCurrChange(int index);
    void CuponBoxClick();
    void DatesBaseClick();
    void DatesChange();
    // Imports the dates file chosen in a file dialog.
    void SpeedButton1Click();
    // Imports the dates file's bytes; false (and a message) when they are
    // refused, and then nothing changes.
    bool ImportDates(const std::string& bytes);
    void NmaxChange();
    void HoursChange();
    void MinutesChange();
    void DirOrderEnabledClick();
    void MaxOrderVolumeEnabledClick();
    // A fixing step's price into the average-price edit.
    void AverPriceStepped(const std::string& text) override;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    void SendChange(TItem& original, TItem& copy) override;

    void BuildForm();
    // The binding of the record's class: its options over the fields the
    // form shows, made when a record of the class first shows.
    const TOptionBinding& BindingOf(const TItem& record);
    static TTradeParams* ParamsOf(TItem& record);
    void Setup();
    void ShowOwners();
    void ShowFutures();
    void ShowIndexedNominal();
    void ShowPages();
    void ApplyRules();
    void ApplyPageRights();
    instr_dlg::TContext Context() const;
    instr_dlg::TDateEntry DateEntry(const char* day, const char* month, const char* year) const;
    std::string Text(const char* name) const;
    void SetText(const char* name, const std::string& text);
    bool Checked(const char* name) const;

    QWidget* FPages[instr_dlg::PageCount] = {};
    int FKind = instr_dlg::kMarket;
    bool FNew = false;
    TItem* FProto = nullptr;
    // The owner chain of the run: market, sector, group, instrument.
    TInstrOwner* FChain[4] = {};
    // The currencies of the lists, in entry order, and the chosen ones.
    std::vector<uint32_t> FCurrencies;
    uint32_t FContrCurr = 0;
    uint32_t FCrossCurr = 0;
    // The bindings by object type.
    std::map<int16_t, TOptionBinding> FBindings;
    // The kind that last had the first page forced.
    int FFirstPageKind = 0;
    // A field the controls could not be read into, found while filling.
    TFault FUnread;
};
