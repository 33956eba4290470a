#include "core/model/asked_files.h"

#include "core/model/cur_user.h"

#include <utility>

uint8_t AskedFilesStatus = 0;

namespace {
AskFilesSender& sender()
{
    static AskFilesSender s;
    return s;
}
} // namespace

void SetAskFilesSender(AskFilesSender s) { sender() = std::move(s); }

void RequestAskedFiles(int32_t packedDate)
{
    if (CurUserDll() && sender())
        sender()(packedDate);
}
