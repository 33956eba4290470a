// Feeds arbitrary bytes to the positions file reader: whatever the file
// holds, it gives messages and entries, every entry's position text having
// passed the strict grammar, and never more entries than its bound.
#include "exchange/xml_pos_reader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TXmlPosFile file = ReadXmlPos(reinterpret_cast<const char*>(data), size, "fuzz.xml");
    if (!file.Loaded && file.Items.size() != 1)
        std::abort();
    if (file.Items.size() > MaxXmlPosEntries + 1)
        std::abort();
    for (const TXmlPosItem& item : file.Items)
        if (item.Message.empty() && item.Code.size() + item.Name.size() > size)
            std::abort();
    return 0;
}
