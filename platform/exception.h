#pragma once
#include <exception>
#include <string>

// The base of every fault the workstation raises: a message (Windows-1251
// bytes) and a help context.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, int helpContext = 0)
        : Message(std::move(message)), HelpContext(helpContext) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
    int HelpContext;
};
