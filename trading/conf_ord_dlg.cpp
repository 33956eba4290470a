/*
 * Shows an order's lines and a warning memo in a coloured box and returns the user's answer, and
 * marks the fields being confirmed in the calling dialog. The caller writes the labels and the
 * memo of the shared box, then calls Run with a colour. Showing or activating the window passes
 * through showEvent and event, which put the focus on Cancel. TConfirmedFields works by lifetime:
 * its constructor highlights the fields and its destructor restores their style sheets.
 */
#include "trading/conf_ord_dlg.h"

#include "core/texts/texts.h"
#include "platform/codepage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

namespace {

// Red sits in the low byte, so this is red 128 with no green or blue, and colorName gives
// "#800000".
constexpr uint32_t clMaroon = 0x000080;

// Style sheets want red first, while the number keeps red in its low byte, so the bytes are taken
// apart in reverse: 0x00FF8000 has red 0, green 128, blue 255 and gives "#0080ff".
QString colorName(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)).name();
}

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

TConfOrdDlg::TConfOrdDlg(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      l_instr(new QLabel(q("USD_TOD"), this)),
      l_sell_buy(new QLabel(q("Продажа"), this)),
      l_price(new QLabel(q("Цена: 150,70"), this)),
      l_quantity(new QLabel(q("Количество: 500 000"), this)),
      l_volume(new QLabel(q("Объем: 75 350 000"), this)),
      t_error(new QPlainTextEdit(this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this))
{
    setObjectName(QStringLiteral("ConfOrdDlg"));
    setWindowTitle(q("Подтверждение"));
    QFont bold = l_instr->font();
    bold.setBold(true);
    const std::pair<QLabel*, const char*> lines[] = {{l_instr, "l_instr"},       {l_sell_buy, "l_sell_buy"},
                                                     {l_price, "l_price"},       {l_quantity, "l_quantity"},
                                                     {l_volume, "l_volume"}};
    for (const auto& [l, name] : lines) {
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignCenter);
        l->setFont(bold);
    }
    t_error->setReadOnly(true);
    t_error->setFrameShape(QFrame::NoFrame);
    t_error->setMaximumHeight(70);
    // Keeps the memo out of the tab order and from taking focus on a click, so the keyboard stays
    // with the buttons.
    t_error->setFocusPolicy(Qt::NoFocus);
    t_error->setPlainText(q("Цена вашей заявки превышает установленный \nлимит, относительно последней цены "
                            "предыдущего \nторгового дня"));
    // Every line of the memo is centred, the caller's text too.
    connect(t_error, &QPlainTextEdit::textChanged, this, [this] {
        QTextCursor all(t_error->document());
        all.select(QTextCursor::Document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignCenter);
        // Changing the block format alters the document, which would emit textChanged again and
        // re-enter this handler without end; the blocker lasts until the handler returns.
        const QSignalBlocker quiet(t_error);
        all.mergeBlockFormat(centred);
    });
    // The sample text was set before the handler was connected, so the signal is raised by hand to
    // centre it.
    emit t_error->textChanged();
    auto* layout = new QVBoxLayout(this);
    for (QLabel* l : {l_instr, l_sell_buy, l_price, l_quantity, l_volume})
        layout->addWidget(l);
    layout->addWidget(t_error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Enter cancels unless the user moved to OK: a focused OK takes it.
    CancelBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
    setStyleSheet(QStringLiteral("QDialog, QPlainTextEdit { background-color: %1; } QLabel, QPlainTextEdit "
                                 "{ color: white; }")
                      .arg(colorName(clMaroon)));
}

// The box has no owner and is never deleted. Since it is a widget, the first call must come after
// the application object exists. Texts written by one caller stay until the next one overwrites
// them.
TConfOrdDlg& TConfOrdDlg::Instance()
{
    // Kept for the whole run, as every order dialog may ask it.
    static TConfOrdDlg* box = new TConfOrdDlg;
    return *box;
}

void TConfOrdDlg::FormShow() { setWindowTitle(codepage::FromCp1251(Str(656))); }

void TConfOrdDlg::FormActivate() { CancelBtn->setFocus(); }

// The caption is set before the base class handles the showing, the focus after it.
void TConfOrdDlg::showEvent(QShowEvent* e)
{
    FormShow();
    QDialog::showEvent(e);
    FormActivate();
}

bool TConfOrdDlg::event(QEvent* e)
{
    // Coming back from another window also returns the focus to Cancel, even if the user had
    // already moved to OK.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

int TConfOrdDlg::Run(uint32_t color)
{
    setStyleSheet(QStringLiteral("QDialog, QPlainTextEdit { background-color: %1; } QLabel, QPlainTextEdit "
                                 "{ color: white; }")
                      .arg(colorName(color)));
    // Each showing starts with Cancel the default, whichever button took
    // Enter the last time.
    CancelBtn->setDefault(true);
    // Esc rejects the dialog with 0, so anything but 1 is reported as 2.
    return exec() == 1 ? 1 : 2;
}

// Saves each style sheet before replacing it; FSheets[i] belongs to FFields[i]. The fields are not
// owned and must outlive this object, and each may be listed only once, or the second save would
// record the highlighted sheet as the original.
TConfirmedFields::TConfirmedFields(std::vector<QWidget*> fields) : FFields(std::move(fields))
{
    for (QWidget* w : FFields) {
        FSheets.push_back(w->styleSheet());
        w->setStyleSheet(Highlighted(*w));
    }
}

TConfirmedFields::~TConfirmedFields()
{
    for (size_t i = 0; i < FFields.size(); ++i)
        FFields[i]->setStyleSheet(FSheets[i]);
}

// Plain declarations are extended in place: "color: red;" becomes "color: red; font-weight: bold;
// background-color: #ffffe1". A sheet with rules, such as "QLineEdit { color: red; }" on a
// QLineEdit, gets a second QLineEdit rule after it, which adds the highlight and leaves the colour
// alone.
QString TConfirmedFields::Highlighted(const QWidget& field)
{
    QString own = field.styleSheet().trimmed();
    const QString highlight = QStringLiteral("font-weight: bold; background-color: #ffffe1");
    // Declarations after a rule's closing brace are no part of any rule:
    // Qt drops them.
    if (own.contains(u'{')) {
        // A type selector spells a namespace's "::" as "--".
        const QString type = QString::fromLatin1(field.metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("--"));
        return own + QStringLiteral(" %1 { %2; }").arg(type, highlight);
    }
    // Trailing semicolons go first, so that joining with "; " leaves no empty declaration between
    // the two parts.
    while (own.endsWith(u';'))
        own.chop(1);
    return own.isEmpty() ? highlight : own + QStringLiteral("; ") + highlight;
}
