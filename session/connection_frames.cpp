// The received frames, their reading and the traffic counters.
#include "session/connection.h"

#include "core/log/syslog.h"
#include "core/values/exceptions.h"
#include "session/form_timer.h"
#include "session/incoming_letter.h"
#include "session/sock.h"

#include <string>

void TConnection::ReadMsg(TData& frame)
{
    const uint16_t length = frame.Length;
    LastHeard = FClock.Ms();
    if (FState == csConnected)
        WaitingSince = -1; // the greeting came; the login dialog follows
    else if (FState == csLoginSent)
        WaitingSince = LastHeard;
    if (length == 0)
        return;
    AddTraffic(length);
    ++FLetterDepth;
    try {
        TIncomingLetter(&frame).Dispatch();
    } catch (const EPacket&) {
        endLetter();
        badFrame();
        throw;
    } catch (const EInLetterWrongOperCode&) {
        endLetter();
        badFrame();
        throw;
    } catch (...) {
        endLetter();
        throw;
    }
    endLetter();
    FBadFrames = 0;
}

void TConnection::badFrame()
{
    if (++FBadFrames < BadFramesLimit)
        return;
    FBadFrames = 0;
    // Each bad frame costs a log line and an error's handling: a peer that
    // sends nothing else would keep the program busy with them alone.
    SysLog("TConnection::ReadMsg() - " + std::to_string(BadFramesLimit) +
           " frames in a row could not be read, connection closed");
    FSock->CutOff();
}

void TConnection::endLetter()
{
    if (--FLetterDepth == 0)
        FObserver->LettersRead();
}

void TConnection::AddTraffic(int n)
{
    SecondBytes += n;
    TotalBytes += n;
    ++SecondFrames;
}

void TConnection::Send(const TData& frame)
{
    if (!IsConnected())
        return;
    AddTraffic(frame.Length);
    FSock->SendFrame(&frame);
}
