#pragma once
// The number edits of the account dialogs: the labels that echo their
// values, the key filter of the percent edits, the check of every edit's
// whole text at OK (typed or pasted), and the classifier lists.
#include "records/accounts/acc_dlg_rules.h"

#include <initializer_list>
#include <string>

class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QObject;

namespace admin {

struct TNumberEdit {
    QLineEdit* Edit;
    int Decimals;  // 0: a whole number
    bool Negative; // a "-" is allowed
};
struct TBadNumber {
    QLineEdit* Edit = nullptr; // none: every edit holds a number
    std::string Message;       // Windows-1251
};
TBadNumber BadNumber(std::initializer_list<TNumberEdit> edits);

// The label shows the edit's value grouped by three digits, with the
// decimals (0: a whole number).
void EchoAmount(QLineEdit* edit, QLabel* echo, int decimals);
// The label shows the edit's text followed by "%".
void EchoPercent(QLineEdit* edit, QLabel* echo);
// A key typed into a percent edit the dialog watches: true when the filter
// took the event (the key dropped or replaced).
bool FilterPercentKey(QObject* watched, QEvent* event);

// Fills the list with the classifier's entries and chooses one (-1: none).
void FillList(QComboBox* list, TAccList kind, int chosen);

} // namespace admin
