#pragma once
#include "platform/exception.h"

// The platform's conversion error: a text that is no number, a date that
// does not exist.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};
