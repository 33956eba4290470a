#pragma once
#include <QEvent>

// The main window's commands to itself (message 3022), posted so that every
// transition of the session happens in the event loop.
constexpr QEvent::Type UserCommandType = QEvent::Type(3022);

enum : int {
    UC_CONNECT = 0,
    UC_DISCONNECT = 1,
    UC_LOGIN = 2,  // the server's version was accepted: show the login dialog
    UC_LOGON = 3,  // the login answer was positive: start the session
};

class TUserCommand : public QEvent {
public:
    explicit TUserCommand(int code) : QEvent(UserCommandType), Code(code) {}
    int Code;
};
