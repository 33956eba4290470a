#include "security/ui/sign_options.h"

#include "records/orders/order_dlg_controls.h"

#include <QVBoxLayout>

TFormSignOptions::TFormSignOptions(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("FormSignOptions");
    auto* rows = new QVBoxLayout(this);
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

    TTransitDlgControls& c = TransitDlgControls();
    c.EditSignTime = EditSignTime;
    c.EditSignUsernick = EditSignUsernick;
    c.EditSignUsername = EditSignUsername;
    c.EditSignUserfirm = EditSignUserfirm;
    c.EditSignHex[0] = EditSignHex1;
    c.EditSignHex[1] = EditSignHex2;
    c.EditSignHex[2] = EditSignHex3;
    c.EditSignHex[3] = EditSignHex4;
    c.EditSignRes = EditSignRes;
}

TFormSignOptions::~TFormSignOptions()
{
    TTransitDlgControls& c = TransitDlgControls();
    c.EditSignTime = c.EditSignUsernick = c.EditSignUsername = c.EditSignUserfirm = nullptr;
    for (QLineEdit*& e : c.EditSignHex)
        e = nullptr;
    c.EditSignRes = nullptr;
}
