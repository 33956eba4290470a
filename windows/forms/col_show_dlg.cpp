/*
 * Offers a grid window's hidden columns by caption and hands the selected ones back to that window
 * to be shown. Each run rebuilds the list and, in step with it, FEntries, so that a list line
 * leads back to its index in the window's column info.
 */
#include "windows/forms/col_show_dlg.h"

#include "core/columns/column_caption.h"
#include "platform/codepage.h"
#include "windows/mdi_child.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

TColShowDlg::TColShowDlg(QWidget* owner)
    : TDlg(owner), L_ShowColimns(new QLabel("Show columns:", Panel2)),
      ColNameList(new QListWidget(Panel2))
{
    setObjectName("ColShowDlg");
    setWindowTitle("ColShowDlg");
    ColNameList->setSelectionMode(QAbstractItemView::MultiSelection);
    QFont bold = ColNameList->font();
    bold.setBold(true);
    ColNameList->setFont(bold);
    auto* layout = new QVBoxLayout(Panel2);
    layout->addWidget(L_ShowColimns);
    layout->addWidget(ColNameList);
}

int TColShowDlg::ShowModal(TMDIChild* child)
{
    if (!child || child->Columns().Count() == 0)
        return 2;
    const TColInfoList& columns = child->Columns();
    ColNameList->clear();
    FEntries.clear();
    for (int c = 0; c < columns.Count(); ++c)
        if (!columns.At(c).Visible) {
            ColNameList->addItem(codepage::FromCp1251(ColumnCaption(columns.At(c).ColID)));
            // With columns 1 and 3 hidden, FEntries becomes {1, 3}, so selecting the second line
            // yields index 3.
            FEntries.push_back(c);
        }
    const int result = exec() == QDialog::Accepted ? 1 : 2;
    if (result == 1) {
        std::vector<int> chosen;
        for (int i = 0; i < ColNameList->count(); ++i)
            if (ColNameList->item(i)->isSelected())
                chosen.push_back(FEntries[i]);
        // Runs after OK even when no line is selected; the vector is then empty.
        child->ShowColumns(chosen);
    }
    return result;
}
