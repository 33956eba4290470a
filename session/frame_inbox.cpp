#include "session/frame_inbox.h"

#include "session/sock_message.h"

#include <QCoreApplication>

namespace {
const QEvent::Type DeliverType = QEvent::Type(QEvent::registerEventType());
} // namespace

TFrameInbox::~TFrameInbox()
{
    for (TRecvFrame* f : frames_)
        TRecvFrame::Free(f);
}

void TFrameInbox::Add(TRecvFrame* frame)
{
    frames_.push_back(frame);
    if (!posted_) {
        posted_ = true;
        QCoreApplication::postEvent(this, new QEvent(DeliverType));
    }
}

bool TFrameInbox::event(QEvent* e)
{
    if (e->type() != DeliverType)
        return QObject::event(e);
    posted_ = false;
    deliver();
    return true;
}

void TFrameInbox::deliver()
{
    if (frames_.empty())
        return;
    // Should a handler run a nested event loop, this event lets that loop
    // deliver the frames behind the one being handled.
    posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(DeliverType));
    while (!frames_.empty()) {
        TSockMessage m(SO_READ, frames_.front());
        frames_.pop_front();
        QCoreApplication::sendEvent(receiver_, &m);
    }
}
