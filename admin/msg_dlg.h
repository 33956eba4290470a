#pragma once
#include "records/messages/mesg.h"
#include "ui/common/dlg.h"
#include "ui/common/option_binding.h"

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TRadioGroup;

// The text message dialog ("Message Properties"): composes a message to a
// user, a firm or everyone, and shows the messages that arrive, one after
// another.  Made once at start-up, before the option lists are built: it
// claims the message records' control slots and binds their options to its
// widgets.  While a document is being fetched an arriving message opens in
// a separate window that does not wait.
class TMsgDlg : public TDlg, public TMsgHost {
public:
    explicit TMsgDlg(QWidget* owner = nullptr);
    ~TMsgDlg() override;

    TRcvdMsg* Shown() override { return FShown; }
    // 1 OK, 2 Cancel, 777 when the text announces a changed password.
    int MessageToRead(TRcvdMsg& message) override;
    // A new message of the type to the recipient (none: typed by the user).
    void ComposeWanted(int8_t type, const std::string& recipient) override;
    void FillHeld(TSentMsg& message) override;

    void TypeClick();
    // The shown message becomes an answer to its sender.
    void btnReplyClick();
    // Canned text n (1 to 5) replaces the text.
    void MsgClick(int n);

    QLabel* L_NickName;
    QLineEdit* NickName;
    QLineEdit* Time;
    TRadioGroup* Type;
    QCheckBox* Modal;
    QCheckBox* Certain;
    QPlainTextEdit* Text;     // the whole text; also the first part
    QPlainTextEdit* Parts[7]; // the further parts (Text1 to Text7), never shown
    TRadioGroup* Type1;       // the category
    QPushButton* btnReply;
    QAction* Msg[5];

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Runs the dialog for the shown message, or composes one.
    int ShowModal();
    void SetupViewing(const TRcvdMsg& message);
    void SetupComposing();
    void SetupCommon();
    // On OK while composing: false keeps the form open.
    bool Send();
    void ShowSeparately(TRcvdMsg& message);

    // The options every message has, and a sent message's own.
    TOptionBinding FMessage;
    TOptionBinding FSent;
    TRcvdMsg* FShown = nullptr;
    bool FComposing = false;
    int8_t FPresetType = 0;
};
