#include "session/frame_inbox.h"

#include "session/sock_message.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace {
const QEvent::Type DeliverType = QEvent::Type(QEvent::registerEventType());
} // namespace

TFrameInbox::~TFrameInbox()
{
    for (TRecvFrame* f : frames_)
        TRecvFrame::Free(f);
}

void TFrameInbox::Clear()
{
    for (TRecvFrame* f : frames_)
        TRecvFrame::Free(f);
    frames_.clear();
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

bool TFrameInbox::Delivering() const
{
    return deliveringAt_ >= 0 && deliveringAt_ == QThread::currentThread()->loopLevel();
}

void TFrameInbox::deliver()
{
    if (frames_.empty())
        return;
    // Should a handler run a nested event loop, this event lets that loop
    // deliver the frames behind the one being handled.
    posted_ = true;
    QCoreApplication::postEvent(this, new QEvent(DeliverType));
    struct Batch {
        TFrameInbox& inbox;
        int outer;
        int exceptions = std::uncaught_exceptions();
        ~Batch()
        {
            inbox.deliveringAt_ = outer;
            if (inbox.done_)
                inbox.done_(std::uncaught_exceptions() > exceptions);
        }
    } batch{*this, deliveringAt_};
    deliveringAt_ = QThread::currentThread()->loopLevel();
    // Each frame goes straight to the receiver's handler: the application's
    // dispatch (event filters, the widget bookkeeping of QApplication::notify)
    // costs more than handling a small frame, and nothing filters frames.
    // A bounded number of reads joins the batch, so that the event loop
    // still gets its turn in a steady stream.
    constexpr int MaxMoreReads = 64;
    for (int reads = 0;; ++reads) {
        while (!frames_.empty()) {
            TSockMessage m(SO_READ, frames_.front());
            frames_.pop_front();
            receiver_->event(&m);
        }
        if (!more_ || reads == MaxMoreReads)
            return;
        more_();
        if (frames_.empty())
            return;
    }
}
