#include "core/model/asked_files.h"

#include "core/model/cur_user.h"

namespace {
TAskFilesSender* sender = nullptr;
} // namespace

void SetAskFilesSender(TAskFilesSender* s) { sender = s; }

void RequestAskedFiles(int32_t packedDate)
{
    if (CurUserDll() && sender)
        sender->Send(packedDate);
}
