#pragma once
// Texts between the transit dialog's edits and the Windows-1251 strings
// the model holds; shared by the dialog's units.
#include "platform/codepage.h"

#include <QLineEdit>

#include <algorithm>
#include <string>

namespace transit_text {

inline QString Q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }
inline std::string Text(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }
inline void Put(QLineEdit* edit, const std::string& cp1251) { edit->setText(Q(cp1251)); }

inline std::string NoBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace transit_text
