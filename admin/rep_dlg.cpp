/*
 * Shows a report description's code and text and sends a request on OK. FDesc decides the kind:
 * null creates from the prototype, otherwise a changed copy is compared with the original. Run
 * sets FDesc and loads the edits, and ShowModal executes the dialog and resets it.
 */
#include "admin/rep_dlg.h"
#include "ui/common/qt_controls.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "session/request.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TRepDlg::TRepDlg(QWidget* owner)
    : QDialog(owner), OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this)),
      FProto(dynamic_cast<TRepdesc*>(TItemReg::FindProto(TRepdesc::kObjType)))
{
    if (!FProto)
        throw Exception("Wrong Item Type in RepDlg constructor");
    FProto->SetGID(TRepdesc::kGID);
    setObjectName(QStringLiteral("RepDlg"));
    setWindowTitle(QStringLiteral("Reports"));
    Code = new QLineEdit(this);
    Desc = new QLineEdit(this);
    FBinding.Bind(&TRepdesc::Code, {Code});
    FBinding.Bind(&TRepdesc::Desc, {Desc});

    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Код:"), Code);
    layout->addRow(QStringLiteral("Описание:"), Desc);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addRow(buttons);

    OKBtn->setDefault(true);
    // Closes with 1 for OK and 2 for Cancel; ShowModal acts only on 1.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

TRepDlg::~TRepDlg() = default;

int TRepDlg::Run(TRepdesc* description)
{
    FDesc = description;
    // For a null description the edits are left untouched.
    if (FDesc)
        FBinding.ToControls(*FDesc);
    return ShowModal();
}

int TRepDlg::ShowModal()
{
    const int result = exec();
    // Texts only: the edits always read.
    TOptionBinding::TFault unread;
    if (result == 1) {
        // The prototype takes the edits' text on every OK, even when an existing description is
        // edited.
        FBinding.FromControls(*FProto, unread);
        if (!FDesc) {
            TRequest().ProcCrtAction(FProto, false, false, 0);
        } else {
            // The edits go into a copy, so FDesc keeps its old values for the comparison and no
            // request is sent when nothing differs.
            std::unique_ptr<TItem> changed = FDesc->Copy();
            FBinding.FromControls(*changed, unread);
            if (FDesc->DiffersFrom(*changed))
                TRequest().ProcChgAction(FDesc, changed.get(), false, 0, false, false);
        }
    }
    // Reset so that a later direct call of ShowModal creates a new description.
    FDesc = nullptr;
    return result;
}
