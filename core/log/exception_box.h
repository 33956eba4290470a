#pragma once
#include <exception>
#include <string>

// An OK box titled "Сообщение" / "Message" with the text of the user's
// language, followed by the exception's own message when asked.
void ShowExceptionBox(const std::exception* e, const std::string& russian, const std::string& english,
                      bool withMessage);
