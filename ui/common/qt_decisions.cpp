#include "ui/common/qt_decisions.h"

#include "core/log/msgbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace {
const QEvent::Type RunType = QEvent::Type(QEvent::registerEventType());
} // namespace

void TQtDecisions::Put(std::function<void()> step)
{
    waiting.push_back(std::move(step));
    if (posted)
        return;
    posted = true;
    QCoreApplication::postEvent(this, new QEvent(RunType));
}

bool TQtDecisions::event(QEvent* e)
{
    if (e->type() != RunType)
        return QObject::event(e);
    posted = false;
    while (!waiting.empty()) {
        const std::function<void()> step = std::move(waiting.front());
        waiting.pop_front();
        // The step answers the user as a command of the user's does: its
        // error is shown and the rest go on.
        RunUserCommand(step);
    }
    return true;
}
