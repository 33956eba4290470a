#pragma once
#include <QDialog>

#include <string>

class QCheckBox;
class QLineEdit;
class QToolButton;
struct TMainSettings;

// Plays a sound file at once, whatever its event's switch (the test of a
// row), and tells whether the sound player can play a file at all.
class TSoundTrial {
public:
    virtual void PlayNow(const std::string& fileName) = 0;
    virtual bool Playable(const std::string& fileName) = 0;
protected:
    ~TSoundTrial() = default;
};

// The sound settings of the eight events: each switched on or off, its file
// chosen and tried.
class TSndBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int Rows = 8;
    TSndBox(TMainSettings& settings, TSoundTrial& trial, QWidget* parent = nullptr);
    // Runs the box; after OK every ticked row's file must open for reading,
    // and the settings take the rows.  Any other result changes
    // nothing.
    int ShowModal();
    // The row's browse and play buttons (0-based row).
    void BrowseClick(int row);
    void PlayClick(int row);

    QCheckBox* CheckBox[Rows];
    QLineEdit* Edit[Rows];
    QToolButton* Browse[Rows];
    QToolButton* Play[Rows];

private:
    TMainSettings& Settings;
    TSoundTrial& Trial;
};
