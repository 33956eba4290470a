/*
 * Builds a hidden window with a column of named line edits that hold text for other code to read
 * and write.
 */
#include "security/ui/sign_options.h"
#include "ui/common/qt_controls.h"


#include <QVBoxLayout>

TFormSignOptions::TFormSignOptions(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FormSignOptions");
    auto* rows = new QVBoxLayout(this);
    // The form is the Qt parent of the edits and deletes them, so the destructor has nothing to
    // free.
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        rows->addWidget(e);
        return e;
    };
    EditSignTime = edit("EditSignTime");
    EditSignUsernick = edit("EditSignUsernick");
    EditSignUsername = edit("EditSignUsername");
    EditSignUserfirm = edit("EditSignUserfirm");
    EditSignHex1 = edit("EditSignHex1");
    EditSignHex2 = edit("EditSignHex2");
    EditSignHex3 = edit("EditSignHex3");
    EditSignHex4 = edit("EditSignHex4");
    EditSignRes = edit("EditSignRes");
    hide();

}

TFormSignOptions::~TFormSignOptions() = default;
