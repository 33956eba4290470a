#include "session/frame_inbox.h"

#include "session/recv_buffer.h"
#include "session/sock_message.h"

#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimerEvent>

#include <exception>

TFrameInbox::TFrameInbox(QObject* receiver) : receiver_(receiver) { watchPasses(); }

void TFrameInbox::watchPasses()
{
    // Every pass of the event loop, the outer one's and those of loops
    // nested in a handler, starts with one of the two signals.  An inbox
    // made before its thread's event loop watches from its first batch.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TFrameInbox::passStarts);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &TFrameInbox::passStarts);
    watching_ = true;
}

void TFrameInbox::passStarts()
{
    // Outside a batch there is nothing to hand on; inside one, this pass
    // runs within a handler.
    if (deliveringAt_ < 0)
        return;
    if (next_ < waiting_.size() && !nested_.isActive())
        nested_.start(0, Qt::PreciseTimer, this);
    if (nestedPass_)
        nestedPass_();
}

void TFrameInbox::Clear()
{
    waiting_.clear();
    next_ = 0;
}

void TFrameInbox::Add(const char* frames, size_t bytes)
{
    if (bytes == 0)
        return;
    // The bytes already handled go before new ones come; a delivery under
    // way keeps only its place, never a pointer into them.
    if (next_ == waiting_.size()) {
        Clear();
    } else if (next_ >= waiting_.size() / 2) {
        waiting_.erase(0, next_);
        next_ = 0;
    }
    waiting_.append(frames, bytes);
}

void TFrameInbox::Deliver()
{
    if (!draining_)
        deliver();
}

void TFrameInbox::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != nested_.timerId())
        return QObject::timerEvent(e);
    nested_.stop();
    deliver();
}

// The inbox is only ever used in its own thread: its affinity is the
// current thread, without a thread-local lookup per queued request.
bool TFrameInbox::Delivering() const
{
    return deliveringAt_ >= 0 && deliveringAt_ == thread()->loopLevel();
}

void TFrameInbox::deliver()
{
    if (next_ == waiting_.size())
        return;
    if (!watching_)
        watchPasses();
    struct Batch {
        TFrameInbox& inbox;
        int outer;
        int exceptions = std::uncaught_exceptions();
        ~Batch()
        {
            inbox.deliveringAt_ = outer;
            inbox.draining_ = false;
            // Frames a handler's exception left behind go on the event
            // loop's next pass.
            if (inbox.next_ == inbox.waiting_.size())
                inbox.nested_.stop();
            else if (!inbox.nested_.isActive())
                inbox.nested_.start(0, Qt::PreciseTimer, &inbox);
            if (inbox.done_)
                inbox.done_(std::uncaught_exceptions() > exceptions);
        }
    } batch{*this, deliveringAt_};
    deliveringAt_ = thread()->loopLevel();
    // Each frame is copied out before its handler runs: the handler reads
    // it as a whole frame, and whatever arrives or is dropped meanwhile (a
    // nested loop, a cut-off connection) leaves it alone.  One message
    // serves the batch; each frame goes straight to the receiver's handler:
    // the application's dispatch (event filters, the widget bookkeeping of
    // QApplication::notify) costs more than handling a small frame, and
    // nothing filters frames.
    TData frame;
    TSockMessage message(SO_READ, &frame);
    // A bounded number of reads joins the batch, so that the event loop
    // still gets its turn in a steady stream.
    constexpr int MaxMoreReads = 64;
    for (int reads = 0;; ++reads) {
        while (next_ < waiting_.size()) {
            const char* at = waiting_.data() + next_;
            frame.Length = uint16_t(TRecvBuffer::BodyLength(at));
            std::memcpy(frame.Body, at + 2, frame.Length);
            next_ += 2 + size_t(frame.Length);
            message.setAccepted(true);
            receiver_->event(&message);
            if (handled_)
                handled_();
        }
        if (!more_ || reads == MaxMoreReads)
            return;
        draining_ = true;
        more_();
        draining_ = false;
        if (next_ == waiting_.size())
            return;
    }
}
