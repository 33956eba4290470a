// The 212-byte order file: every field at the offset its layout gives,
// written out here by hand.
#include "order_dlg_world.h"

#include "platform/exception.h"
#include "trading/logic/order_file.h"

#include <QTemporaryDir>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace order_file_test {
namespace {

namespace {

struct THandRecord {
    uint8_t b[212] = {};
    void U32(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    }
    void F64(size_t at, double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            b[at + i] = uint8_t(bits >> (8 * i));
    }
    void Text(size_t at, const char* s) { std::memcpy(b + at, s, std::strlen(s)); }
};

std::vector<uint8_t> ReadAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST_F(OrderDlgTest, OrderFileFieldByField)
{
    instrument->SetName("ABCDEFGHIJKLMNOPQRST"); // 20 characters: 15 are kept
    auto order = std::unique_ptr<TLimOrder>(static_cast<TLimOrder*>(TItemReg::NewItem(53, 0, instrument->OrderGroup)));
    order->Number = 1234567;
    order->FNumberText = "L-0001234567"; // 12 characters: 10 are kept
    order->Ord = 77;
    order->Direction = 1;
    order->FPrice = 101.5;
    order->Quantity = 1000;
    order->VolContr = 101500.25;
    order->TrdAccID = 41;
    const int32_t date = 2024 << 16 | 3 << 8 | 15, time = 10 << 16 | 30 << 8 | 5;
    const TDllOrder record = OrderFileRecord(*order, kOrderFileLimit, date, time);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string dir = folder.path().toStdString() + "/";
    const std::string name = WriteOrderFile(record, dir);
    EXPECT_EQ(name, dir + "132645647_663045");

    THandRecord want;
    want.U32(0, 9);                   // instrument
    want.Text(4, "ABCDEFGHIJKLMNO");  // name, zero from 19 on
    want.U32(32, 1234567);            // serial
    want.Text(36, "L-00012345");      // number text
    want.U32(48, 77);                 // key
    want.b[52] = 1;                   // kind: limit
    want.b[53] = 2;                   // direction + 1: sell
    want.F64(56, 101.5);              // price
    want.U32(64, 1000);               // quantity
    want.F64(68, 101500.25);          // money volume
    want.U32(76, uint32_t(date));     // server date
    want.U32(80, uint32_t(time));     // server time
    want.Text(84, "ACC1");            // account
    // 108 firm nick, 123 currency group, 124 close price, 132 close date,
    // 136 collateral, 140 its count, 156 pay date, 160 repo rate, 176 risk
    // level: the other dialogs' fields, all zero here.
    const std::vector<uint8_t> bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), 212u);
    for (size_t i = 0; i < 212; ++i)
        EXPECT_EQ(bytes[i], want.b[i]) << "offset " << i;

    // A second order of the same second leaves the first one as it was.
    TDllOrder second = record;
    second.quantity = 5;
    EXPECT_EQ(WriteOrderFile(second, dir), dir + "132645647_663045_2");
    EXPECT_EQ(ReadAll(name), bytes);
    EXPECT_EQ(WriteOrderFile(second, dir), dir + "132645647_663045_3");

    // A link planted under the next name is neither followed nor replaced;
    // the files are the user's alone and no temporary file stays.
    std::filesystem::create_symlink(dir + "elsewhere", dir + "132645647_663045_4");
    EXPECT_EQ(WriteOrderFile(second, dir), dir + "132645647_663045_5");
    EXPECT_FALSE(std::filesystem::exists(dir + "elsewhere"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ++files;
        if (!entry.is_symlink()) {
            EXPECT_EQ(entry.status().permissions(), std::filesystem::perms(0600)) << entry.path();
        }
    }
    EXPECT_EQ(files, 5);

    // A folder that is not there: a clear error, no file.
    EXPECT_THROW(WriteOrderFile(record, dir + "missing/"), Exception);
}

}  // namespace
}  // namespace order_file_test
