#pragma once
#include <QBasicTimer>
#include <QObject>
#include <functional>
#include <string>
#include <string_view>

// Hands received frames to its receiver (the connection), one SO_READ
// message per frame, in stream order.  The frames of a read are kept as the
// bytes they came in and handed on as soon as the read is done, in the same
// pass of the event loop (a posted event per read, or an allocation per
// frame, would cost more than handling a small frame).  When the handler of
// a frame runs a nested event loop, the nested loop goes on with the next
// frames, as it would with frames posted one by one.
class TFrameInbox : public QObject {
public:
    explicit TFrameInbox(QObject* receiver);
    // Takes a run of whole frames, each its length word and body, back to
    // back, as TRecvBuffer hands them on; Deliver() hands them on.
    void Add(const char* frames, size_t bytes);
    // Hands on the frames that wait, unless the delivery under way takes
    // them in itself (a read made by its OnDrained).  Called from the event
    // loop, never from inside a handler's own call chain.
    void Deliver();
    // Drops the frames that wait.
    void Clear();
    // The frames that wait, back to back, as Add took them.
    std::string_view Waiting() const { return std::string_view(waiting_).substr(next_); }
    // Whether a frame is being handled in the event loop that runs now (not
    // in a loop nested in a handler).
    bool Delivering() const;
    // Runs when a batch of frames has been handled, however it ended; told
    // whether a handler's exception is passing through.
    void OnDelivered(std::function<void(bool unwinding)> done) { done_ = std::move(done); }
    // Runs when the waiting frames are handled, before the batch ends: it
    // may add the frames that arrived meanwhile, which the batch handles too,
    // so that the answers to them leave together.
    void OnDrained(std::function<void()> more) { more_ = std::move(more); }
    // Runs after each frame a batch has handled.
    void OnHandled(std::function<void()> handled) { handled_ = std::move(handled); }
    // Runs when a handler of the batch under way lets the event loop make a
    // pass of its own (a modal window, a wait), before that pass.
    void OnNestedPass(std::function<void()> pass) { nestedPass_ = std::move(pass); }

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    void deliver();
    void watchPasses();
    // The event loop starts a pass, at whatever level.
    void passStarts();

    QObject* receiver_;
    std::string waiting_;  // the frames that wait, from next_ on
    size_t next_ = 0;
    // Runs while frames wait behind the one being handled and its handler
    // runs the event loop: that nested loop delivers them.  Started only
    // when a pass begins inside a handler, so a batch whose handlers never
    // run the event loop (a load's) registers no timer; the timer keeps the
    // frames in their place among the pass's other events.
    QBasicTimer nested_;
    bool watching_ = false;  // passStarts hears the event loop's passes
    bool draining_ = false;  // OnDrained runs: what it adds joins the batch
    int deliveringAt_ = -1; // the event loop level of the delivery under way
    std::function<void(bool)> done_;
    std::function<void()> more_;
    std::function<void()> handled_;
    std::function<void()> nestedPass_;
};
