#pragma once
// The positions import window: reads a positions file into its grid, tests
// the sections' totals and sends the change and create requests of the
// position accounts, one row every 100 ms, while it follows the server's
// updates of the accounts it shows.
#include "exchange/xml_pos_model.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class QPushButton;
class QStatusBar;
class QTableWidget;
class QToolButton;

class TfXMLPos : public QDialog {
    Q_OBJECT
public:
    // Requests leave through the sender, which outlives the window.
    TfXMLPos(QWidget* parent, TPosAccRequests& requests);
    ~TfXMLPos() override;

    void FormShow();
    void BitBtn1Click();
    // The file choice; a cancelled choice closes the window.
    void bFileClick();
    // Reads the file into the grid (what bFileClick does after the choice).
    void LoadFile(const QString& path);
    void bbLoadClick();
    void bbCancelClick() { reject(); }
    void sgPosDblClickCell(int row);
    // A click on a column's header sorts the rows by it; a second click on
    // the same header reverses the order.  Not while the loading pass runs.
    void SortByColumn(int column);
    void PosAccChanged(TPosAcc& account);
    // True while the loading pass runs.
    bool Loading() const { return FPassTimer.isActive(); }

    TXmlPosModel Model;
    QTableWidget* sgPos;
    QToolButton* BitBtn1;
    QPushButton* bbLoad;
    QPushButton* bbCancel;
    QStatusBar* StatusBar1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRow(size_t row);
    void ShowRows();
    void SendNext();
    void EndPass();

    TPosAccRequests& FRequests;
    QTimer FPassTimer;
    size_t FNextRow = 0;
    bool FBusy = false;
    int FSortColumn = -1;
    bool FSortAscending = true;
};
