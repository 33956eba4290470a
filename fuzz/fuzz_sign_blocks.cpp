// Reads arbitrary bytes back as a signed text: the block count from the
// end, the header checks, the fields of every block number and the hex
// lines.  Whatever the bytes, nothing reads past the buffer, a field is
// never longer than the text, and a hex line that is no hex raises only
// SignException.
#include "core/values/exceptions.h"
#include "security/sign.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

const std::string& textFile()
{
    static const std::string name = [] {
        char path[] = "/tmp/fuzz_sign_blocks.XXXXXX";
        const int fd = ::mkstemp(path);
        check(fd >= 0);
        ::close(fd);
        return std::string(path);
    }();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::FILE* f = std::fopen(textFile().c_str(), "wb");
        check(f != nullptr);
        check(std::fwrite(data, 1, size, f) == size);
        std::fclose(f);
    }
    Sign sign;
    try {
        sign.from_file(textFile());
    } catch (const SignException&) {
        check(size > size_t(Sign::BufferSize));
        return 0;
    }
    check(sign.Text().size() == size);
    for (int n = 0; n <= 10; ++n) {
        const std::string fields[] = {sign.get_sign_time(n), sign.get_user_nick(n), sign.get_user_name(n),
                                      sign.get_user_firm(n), sign.get_sign_hex1(n), sign.get_sign_hex2(n),
                                      sign.get_sign_hex3(n), sign.get_sign_hex4(n)};
        for (const std::string& f : fields)
            check(f.size() <= size);
        check(sign.Number() >= 0 && size_t(sign.Number()) * 11 <= size + 11);
        try {
            Sign::fromHex(fields[4] + fields[5] + fields[6] + fields[7]);
        } catch (const SignException&) {
        }
    }
    check(sign.read_user_nick().size() <= size);
    check(sign.read_sign_time().size() <= size);
    return 0;
}
