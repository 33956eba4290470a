#include "records/calendar/repdesc.h"

#include "core/columns/column.h"
#include "core/options/option_kinds.h"

namespace {
TRepEditor* editor = nullptr;
} // namespace

void SetRepEditor(TRepEditor* e) { editor = e; }
TRepEditor* RepEditor() { return editor; }

void TRepdesc::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(this, &Code, 15, editor ? editor->Code : nullptr, 250));
    AddOption(new TStrOption(this, &Desc, 15, editor ? editor->Desc : nullptr, 250));
}

void TRepdesc::SetupColumns()
{
    AddColumn(new TStrColumn(4, 0xFFFFFFFFu, &Code, 10));
    AddColumn(new TStrColumn(2, 0xFFFFFFFFu, &Desc, 100));
}

void TRepdesc::AddItem()
{
    if (editor)
        editor->Run(nullptr);
}

void TRepdesc::EditDlg()
{
    if (!editor)
        return;
    ToControls();
    editor->Run(this);
}

void RegisterRepdescClass() { RegisterItemClass<TRepdesc>(); }
