/*
 * Builds two arrow buttons stacked without a gap and merges their clicks into one signal, whose
 * bool tells up from down.
 */
#include "trading/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);   // stepping leaves the focus in the edit
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

} // namespace

TUpDown::TUpDown(QWidget* parent)
    : QWidget(parent), FUp(ArrowButton(this, Qt::UpArrow)), FDown(ArrowButton(this, Qt::DownArrow))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FUp);
    layout->addWidget(FDown);
    // A held button emits clicked again at each auto-repeat, so every repeat passes through here
    // as one more step.
    connect(FUp, &QToolButton::clicked, this, [this] { emit stepped(true); });
    connect(FDown, &QToolButton::clicked, this, [this] { emit stepped(false); });
}
