#pragma once
#include <QObject>
#include <functional>
#include <string>

// Hands received frames to the main window from the event loop, one SO_READ
// message per frame, in stream order.  The frames of a read are kept as the
// bytes they came in, and one posted event per read starts their delivery (a
// posted event or an allocation per frame would cost more than handling a
// small frame).  When the handler of a frame runs a nested event loop, the
// nested loop goes on with the next frames, as it would with frames posted
// one by one.
class TFrameInbox : public QObject {
public:
    explicit TFrameInbox(QObject* receiver) : receiver_(receiver) {}
    // Takes a run of whole frames, each its length word and body, back to
    // back, as TRecvBuffer hands them on.
    void Add(const char* frames, size_t bytes);
    // Drops the frames that wait.
    void Clear();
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

protected:
    bool event(QEvent* e) override;

private:
    void deliver();

    QObject* receiver_;
    std::string waiting_;  // the frames that wait, from next_ on
    size_t next_ = 0;
    bool posted_ = false;  // a delivery event is on its way
    int deliveringAt_ = -1; // the event loop level of the delivery under way
    std::function<void(bool)> done_;
    std::function<void()> more_;
};
