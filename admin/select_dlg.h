#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TItem;

// The choice of the instruments the workstation follows ("Выбор
// инструментов"): the whole market tree on the left, the instruments active
// now under their groups, sectors and markets on the right; the buttons move
// nodes with their subtrees between them.  OK deactivates every instrument,
// then activates those on the right.  Made for one run of the command.
class TSelectDlg : public QDialog {
public:
    explicit TSelectDlg(QWidget* owner = nullptr);

    // 3 at once without instruments; else the modal result (1 OK).
    int ShowModal();

    void AddAllBtnClick();
    void AddBtnClick();
    void RemBtnClick();
    void RemAllBtnClick();

    QLabel* L_Available;
    QLabel* L_Selected;
    QTreeWidget* TreeView1; // available
    QTreeWidget* TreeView2; // selected
    QPushButton* AddAllBtn;
    QPushButton* AddBtn;
    QPushButton* RemBtn;
    QPushButton* RemAllBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

private:
    void FillAvailable();
    void FillSelected();
    // The node of the record in the selected tree, none when it is not there.
    QTreeWidgetItem* FindSelected(const TItem* record) const;
    // Copies an available node with its subtree into the selected tree.
    void Add(QTreeWidgetItem* node);
    // The selected tree's node of the available node, made with its
    // ancestors where missing, in the available tree's order.
    QTreeWidgetItem* Put(QTreeWidgetItem* node);
    // Deletes a selected node with its subtree, then the ancestors left empty.
    void Remove(QTreeWidgetItem* node);
    void Activate();
};
