// File-operation letters (operation 23): documents, certificates, keys and
// reports exchanged with the server.
#include "session/letter.h"

#include "core/log/syslog.h"

// File transfer is not part of this workstation yet: the letter is logged
// and dropped, so a server that offers files cannot stall the session.
void TLetter::ProcInFileOperation()
{
    SysLog("File-operation letter dropped: file transfer is not available");
}
