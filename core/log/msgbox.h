#pragma once
#include <functional>
#include <string>

// Message-box styles, as 16-bit Windows styles: one button set, one icon and
// one default button joined with "|".
inline constexpr int MB_OK = 0x0000;
inline constexpr int MB_OKCANCEL = 0x0001;
inline constexpr int MB_ABORTRETRYIGNORE = 0x0002;
inline constexpr int MB_YESNOCANCEL = 0x0003;
inline constexpr int MB_YESNO = 0x0004;
inline constexpr int MB_RETRYCANCEL = 0x0005;
inline constexpr int MB_TYPEMASK = 0x000F;

inline constexpr int MB_ICONHAND = 0x0010;
inline constexpr int MB_ICONERROR = MB_ICONHAND;
inline constexpr int MB_ICONSTOP = MB_ICONHAND;
inline constexpr int MB_ICONQUESTION = 0x0020;
inline constexpr int MB_ICONEXCLAMATION = 0x0030;
inline constexpr int MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr int MB_ICONASTERISK = 0x0040;
inline constexpr int MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr int MB_ICONMASK = 0x00F0;

inline constexpr int MB_DEFBUTTON1 = 0x0000;
inline constexpr int MB_DEFBUTTON2 = 0x0100;
inline constexpr int MB_DEFBUTTON3 = 0x0200;
inline constexpr int MB_DEFMASK = 0x0F00;

// Modality bits are accepted; every box is modal to the application.
inline constexpr int MB_APPLMODAL = 0x0000;
inline constexpr int MB_SYSTEMMODAL = 0x1000;
inline constexpr int MB_TASKMODAL = 0x2000;

// The numbers of the buttons a box returns.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The one message box of the workstation: shows the text (Windows-1251) under
// the caption (text 690 when empty) with the style's buttons and icon, writes
// the text and the user's answer to the system log and returns the number of
// the button pressed.  While a box with the same text is open, it returns
// IDOK at once and shows nothing.  A box with another text asked for while one
// is open (from that box's own event loop) is shown over it.
// User-interface thread only.
int MsgBox(const std::string& text, const std::string& caption, int style);

// Runs a command the user chose: an error it raises is shown (and so logged)
// and the program goes on; no command can end it.
void RunUserCommand(const std::function<void()>& command);
