#pragma once
#include <cstdint>


// Asks the server for the document list of a packed date on behalf of the
// trading API library, when the logged-on user may use the library.
void RequestAskedFiles(int32_t packedDate);

// The builder of that request (the file-operation letters).  Until one is
// installed nothing is asked and AskedFilesStatus stays 0.
class TAskFilesSender {
public:
    virtual ~TAskFilesSender() = default;
    virtual void Send(int32_t packedDate) = 0;
};
// Installs the sender (none removes it); the caller keeps it alive.
TAskFilesSender* SetAskFilesSender(TAskFilesSender* sender);
