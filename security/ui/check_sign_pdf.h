#pragma once
// The check of both signatures of every document in a folder, written as a
// coloured report with totals.
#include <QDialog>
#include <QGroupBox>
#include <QTextEdit>

#include <string>

class TFCheckSignPDF : public QDialog {
public:
    explicit TFCheckSignPDF(QWidget* owner = nullptr);

    // The folder to check, ending with "/".
    void SetFolder(const std::string& folder) { Folder = folder; }
    const std::string& GetFolder() const { return Folder; }
    void FormActivate();
    void CheckFolder();

    QGroupBox* GroupBox1;
    QTextEdit* RichEdit1;

    // The counters of the last run.
    int FilesChecked = 0, Valid = 0, Invalid = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Adds a line in the colour (Windows RGB), bold or not.
    void addLine(const QString& text, uint32_t colour, bool bold);

    std::string Folder;
};
