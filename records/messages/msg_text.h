#pragma once
// The rules of a composed message's text: it travels in at most eight parts
// of at most 200 characters, so it may hold 1600 characters, a line break
// (carriage return and line feed) counting two.
#include <string>
#include <vector>

inline constexpr size_t kMsgPartLength = 200;
inline constexpr size_t kMsgParts = 8;
inline constexpr size_t kMsgTextMax = kMsgPartLength * kMsgParts;

// The text (Windows-1251, CR LF line breaks) is longer than one message holds.
bool MsgTextTooLong(const std::string& text);
// The parts of a text that is not too long, in order: consecutive pieces of
// 200 characters, the last one shorter; none for an empty text.
std::vector<std::string> SplitMsgText(const std::string& text);
// The text with its line breaks as a memo gives them back: each line feed,
// carriage return, or pair of them, as a carriage return and a line feed.
std::string CrLfLines(const std::string& text);
// The text announces that the user's password was changed and the session
// must end.
bool AnnouncesPasswordChange(const std::string& text);
