/*
 * Looks for control bytes first, then for reserved names and separators.
 */
#include "platform/file_name.h"

#include <algorithm>

bool IsPlainFileName(const std::string& name)
{
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        // A signed char above 0x7F would be negative and pass for a control byte.
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F;
    });
    return !control && !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string::npos;
}
