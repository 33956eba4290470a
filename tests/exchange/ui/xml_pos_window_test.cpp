// The positions import window over files written out by hand.
#include "core/log/user_dialogs.h"
#include "core/texts/texts.h"
#include "exchange/ui/xml_pos_form.h"
#include "exchange/xml_pos_reader.h"
#include "platform/codepage.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "core/model/item_group.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace xml_pos_window_test {
namespace {

namespace {

// The program's messages are in Windows-1251 while the literals in this source are UTF-8, so a
// message has to be converted before the two can compare equal.
std::string U(const std::string& cp1251) { return codepage::Cp1251ToUtf8(cp1251); }

// The position goes into the XML unescaped, so it must hold no markup of its own. The fixed names
// ACC1 and ALFA are the ones the expected messages quote.
std::string Doc(const std::string& position)
{
    return "<Root><Account><Code>ACC1</Code><Instrument><Name>ALFA</Name><InPosition>" + position +
           "</InPosition></Instrument></Account></Root>";
}

// Takes the place of the program's dialogs so that a message is recorded instead of waiting for a
// user. Texts and Flags grow together: the same index describes the same box.
struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int flags) override
    {
        Texts.push_back(U(text));
        Flags.push_back(flags);
        return 1;
    }
    // A counter rather than a flag: 1 while one pass holds the wait cursor, 0 once it is given
    // back, and below 0 if it were restored once too often.
    void SetWaitCursor() override { ++Busy; }
    void RestoreCursor() override { --Busy; }
    std::vector<std::string> Texts;
    std::vector<int> Flags;
    int Busy = 0;
};

class XmlPosWindow : public ::testing::Test {
protected:
    // SetUserDialogs hands back the dialogs it replaces. They must be put back in TearDown,
    // because boxes dies with the fixture and the program would be left with a dangling pointer.
    void SetUp() override { dialogsBefore = SetUserDialogs(&boxes); }
    void TearDown() override { SetUserDialogs(dialogsBefore); }
    // Writes the bytes as given, with no line-end translation, and returns the path. The file
    // lasts as long as dir, that is, until the end of the test.
    QString File(const char* name, const std::string& content)
    {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content.data(), qint64(content.size()));
        return path;
    }
    QTemporaryDir dir;
    TKeptBoxes boxes;
    TUserDialogs* dialogsBefore = nullptr;
    // The windows are built on this object. As a fixture member it outlives each window, which is
    // a local of the test body.
    TPosAccRequests requests;
};

TEST_F(XmlPosWindow, AParseErrorEmptiesTheGridAndDisablesLoad)
{
    TfXMLPos w(nullptr, requests);
    w.show();
    // Entries whose instrument the workstation does not know are refused one
    // by one; no row is made.
    w.LoadFile(File("unknown.xml", Doc("5")));
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Инструмент ALFA не найден"});
    EXPECT_FALSE(w.bbLoad->isEnabled());
    boxes.Texts.clear();
    // The closing tag is misspelt, so the document is not well formed and the whole file fails,
    // unlike the file above, which parses and has its single entry refused.
    const QString broken = File("broken.xml", "<Root><Account></Acount></Root>");
    w.LoadFile(broken);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Не удалось загрузить файл " + broken.toStdString()});
    EXPECT_TRUE(w.Model.Rows.empty());
    // The grid keeps one row even when the model has none, so its row count is not the number of
    // positions.
    EXPECT_EQ(w.sgPos->rowCount(), 1);
    EXPECT_FALSE(w.bbLoad->isEnabled());
    EXPECT_EQ(w.windowTitle().isEmpty(), false);
    if (const char* shots = std::getenv("VELT_SHOTS"))
        w.grab().save(QString(shots) + "/xml_pos.png");
}

TEST_F(XmlPosWindow, TheLoadingPassRunsOnTheEventLoopAndRestoresTheCursor)
{
    TfXMLPos w(nullptr, requests);
    w.show();
    // A row bound to nothing adds nothing; with no aggregated account both
    // sections pass, the pass runs and ends on the event loop.
    TXmlPosRow row;
    row.Status = "N";
    row.NewInPos = "5.00";
    w.Model.Rows.push_back(row);
    w.bbLoadClick();
    // The click returns while the pass is still pending, so the wait cursor is already set and not
    // yet restored.
    EXPECT_EQ(boxes.Busy, 1);
    // qWaitFor processes events, which the pass needs in order to advance. The test stops here if
    // the pass hasn't ended within five seconds, since the checks below describe the finished
    // state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.Loading(); }, 5000));
    EXPECT_EQ(boxes.Busy, 0);
    EXPECT_EQ(w.StatusBar1->currentMessage(), QString::fromUtf8("Загрузка позиций завершена"));
    EXPECT_TRUE(boxes.Texts.empty());
}

// A client account above the aggregated one (none here: 0) stops the load
// with a plain notice: one OK button, no icon.
TEST_F(XmlPosWindow, ASectionOverItsAggregatedAccountIsAPlainNotice)
{
    auto* accounts = new TItemGroup(TTrdAcc::kGID, TTrdAcc::kWndType, nullptr);
    auto* client = new TTrdAcc(5, accounts);
    client->MarketType = 1;
    accounts->Add(client);
    auto* positions = new TItemGroup(9800, TPosAcc::kWndType, client);
    auto* position = new TPosAcc(1, positions);
    // The client holds 10.00 and the aggregated account counts as 0, so 10 > 0 breaks the rule.
    // The row below repeats 10.00 as the new value, so the sum is the same whether the old or the
    // new one is taken.
    position->InPos = 10.0;
    positions->Add(position);

    TfXMLPos w(nullptr, requests);
    TXmlPosRow row;
    row.Status = "D";
    row.GID = 9800;
    row.ID = 1;
    row.NewInPos = "10.00";
    w.Model.Rows.push_back(row);
    w.bbLoadClick();
    // No waiting is needed: the totals are checked within the click itself, and a refused load
    // never starts the pass.
    EXPECT_FALSE(w.Loading());
    EXPECT_EQ(boxes.Texts,
              std::vector<std::string>{"Сумма клиентских счетов превышает входящую на агрегированном счете (Фондовая секция)"});
    EXPECT_EQ(boxes.Flags, std::vector<int>{0});
    // The positions go first because their group was built on client, which belongs to the
    // accounts group.
    delete positions;
    delete accounts;
}

TEST_F(XmlPosWindow, AClickOnAHeaderSortsTheRowsAndASecondClickReversesThem)
{
    TfXMLPos w(nullptr, requests);
    w.show();
    // By code the order is A, B, C, which are the numbers 2, 3, 1: hence "231" after the first
    // click and "132" after the second.
    for (const auto& [number, code] : {std::pair{1, "C"}, {2, "A"}, {3, "B"}}) {
        TXmlPosRow row;
        row.Number = number;
        row.Code = code;
        w.Model.Rows.push_back(row);
    }
    QHeaderView* header = w.sgPos->horizontalHeader();
    const auto clickHeader = [&](int column) {
        // The point is the middle of the section, away from the edges where a press would start a
        // resize. It is in viewport coordinates, so the click must go to the viewport and not to
        // the header itself.
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto shown = [&] {
        std::string numbers;
        for (int row = 0; row < w.sgPos->rowCount(); ++row)
            numbers += w.sgPos->item(row, 0)->text().toStdString();
        return numbers;
    };
    clickHeader(2);
    EXPECT_EQ(shown(), "231");
    clickHeader(2);
    EXPECT_EQ(shown(), "132");
    // Clicking another column starts in ascending order again; the reversal left by the previous
    // column does not carry over.
    clickHeader(0);
    EXPECT_EQ(shown(), "123");
}

// The window shows its rows and fits a 1024 x 768 screen in both languages;
// VELT_SHOTS names a folder for its pictures in each language.
TEST_F(XmlPosWindow, TheWindowShowsItsRowsInBothLanguages)
{
    const char* shots = std::getenv("VELT_SHOTS");
    const struct {
        uint8_t Russian;
        const char* Load;
        const char* Picture;
    } languages[] = {{0, "Load", "/xml_pos_import.png"}, {1, "Загрузить", "/xml_pos_import_ru.png"}};
    for (const auto& language : languages) {
        // The language is set before the window is built, and each language gets a new window, so
        // no caption is left from the previous round.
        TextSettings().LanguageRus = language.Russian;
        TfXMLPos w(nullptr, requests);
        w.show();
        const std::vector<std::vector<std::string>> rows = {{"D", "DEMO-01", "ALFA", "1 000.00", "1 500.00"},
                                                            {"L", "DEMO-01", "BRVK", "2 000.00", "2 000.00"},
                                                            {"N", "DEMO-01", "ALF20", "0", "250.50"},
                                                            {"D", "DEMO-CONF", "KZT", "10 000 000.00", "12 345.50"}};
        for (const auto& r : rows) {
            TXmlPosRow row{r[0], r[1], r[2], r[3], r[4]};
            row.Number = int(w.Model.Rows.size()) + 1;
            w.Model.Rows.push_back(row);
        }
        // The rows were pushed straight into the model, which tells the grid nothing; sorting is
        // what brings them on screen.
        w.SortByColumn(0);
        w.bbLoad->setEnabled(true);
        EXPECT_EQ(w.bbLoad->text().toStdString(), language.Load);
        EXPECT_EQ(w.Model.Rows.size(), rows.size());
        EXPECT_LE(w.width(), 1024) << language.Picture;
        EXPECT_LE(w.height(), 768) << language.Picture;
        if (shots)
            w.grab().save(QString(shots) + language.Picture);
    }
    // The setting is shared by the whole test program, and other tests here expect Russian
    // messages.
    TextSettings().LanguageRus = 1;
}

} // namespace

}  // namespace
}  // namespace xml_pos_window_test
