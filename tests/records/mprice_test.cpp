#include "core/columns/column.h"
#include "core/model/main_board.h"
#include "platform/codepage.h"
#include "records/board_sources.h"
#include "records/instrument/instrument.h"
#include "records_support.h"
#include "core/wire/letter.h"

#include "support/test_dialogs.h"

namespace mprice_test {
namespace {

namespace {

class MtableTest : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Other tests of the program may have installed sources for their
        // run; they get them back.
        before = SetBoardSources(&sources);
        InstallMpriceRows();
        for (uint32_t id : {101, 102}) {
            auto* instr = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, Group(5, 4)));
            instr->Params.MarketGroupI = id == 101 ? 7 : 8; // no parameter row for group 8
            instr->DaysToClose = 45;
            instr->DaysLeft = 45;
            instr->SettleBlock.Make().Kurs = 1;
            instr->SettleBlock.Make().KorrSwiftPrc = 1;
            instr->SettleBlock.Make().MarketPrice = 100;
            instr->ExtCode = "CODE" + std::to_string(id);
            EXPECT_EQ(instr->Group()->Add(instr), 0);
        }
        rows = Group(11, 24);
    }
    void TearDown() override
    {
        Board().DeleteGroups(); // the table is the group root's
        RecordTest::TearDown();
        SetMpriceRows(nullptr);
        SetBoardSources(before);
    }

    TMprice* Row(uint32_t id, uint32_t group)
    {
        TMprice* row = Add<TMprice>(84, id, rows);
        row->NGroup = group;
        row->Ndays = 365;
        row->Nway = 3; // the market price
        row->Nyield = 11.5;
        row->Ndiskont1 = 10;
        row->Ndiskont2 = 20;
        row->Ndiskont3 = 30;
        row->SectorID = 2;
        row->GroupID = 3;
        return row;
    }
    // The row reads a change update that names no field.
    static void Read(TMprice* row)
    {
        auto frame = FrameOf({0x04, 0x00, 0x00});
        TLetter letter(frame.get());
        letter.Packet() >> letter.Mask();
        row->ReadFrom(letter, 8);
    }
    static TItemGroup* Table() { return TItemGroup::Find(21); }

    TRecordBoardSources sources;
    TBoardSources* before = nullptr;
    TItemGroup* rows = nullptr;
};

} // namespace

TEST_F(MtableTest, TheTableHasARowForEachValuedInstrument)
{
    EndFirstUpdate();
    Read(Row(1, 7));
    ASSERT_NE(Table(), nullptr);
    ASSERT_EQ(Table()->GetCount(), 1); // instrument 102 has no valuation row
    auto* row = static_cast<TMtable*>(Table()->Item(0));
    EXPECT_EQ(row->ID(), 101u);
    EXPECT_EQ(row->Code, "CODE101");
    EXPECT_DOUBLE_EQ(row->Mprice, 90);       // the market price less 10 %
    EXPECT_DOUBLE_EQ(row->MarketPrice, 100);
    EXPECT_EQ(row->DaysLeft, 45);
    EXPECT_EQ(row->NGroup, 7u);
    EXPECT_DOUBLE_EQ(row->Nyield, 11.5);
    EXPECT_EQ(row->Ndiskont3, 30u);
    EXPECT_EQ(row->SectorID, 2u);
    EXPECT_EQ(row->GroupID, 3u);
    EXPECT_EQ(TMprice::List().size(), 1u);

    // Without a valuation row only the code is kept; without an instrument
    // nothing.
    std::unique_ptr<TItem> bare(TItemReg::NewItem(86, 102, Table()));
    auto* unvalued = static_cast<TMtable*>(bare.get());
    EXPECT_EQ(unvalued->Code, "CODE102");
    EXPECT_DOUBLE_EQ(unvalued->Mprice, 0);
    EXPECT_EQ(unvalued->DaysLeft, 0);
    std::unique_ptr<TItem> none(TItemReg::NewItem(86, 999, Table()));
    EXPECT_EQ(static_cast<TMtable*>(none.get())->Code, "");
    EXPECT_EQ(static_cast<TMtable*>(none.get())->InstrName(), "");
    EXPECT_EQ(static_cast<TMtable*>(none.get())->NGroup, 0u);
}

TEST_F(MtableTest, AChangedRowMakesTheCollateralDialogsRefuseOkOnce)
{
    TMprice* row = Row(1, 7);
    Read(row); // during the first full update: no rebuild, no mark
    EXPECT_EQ(Table(), nullptr);
    EXPECT_TRUE(MtableAllowsOk());

    EndFirstUpdate();
    Read(row);
    ClearMtableChanged(); // a repo order dialog opens
    EXPECT_TRUE(MtableAllowsOk());

    Read(row); // the row is edited while the dialog is open
    TBoxAnswers boxes({});
    EXPECT_FALSE(MtableAllowsOk());
    EXPECT_TRUE(MtableAllowsOk());
    EXPECT_EQ(boxes.Boxes(),
              (std::vector<std::string>{W1251("Таблица оценочных цен изменилась. Повторите ввод заявки.")}));
}

TEST_F(MtableTest, ParameterRowColumns)
{
    TMprice* row = Row(1, 7);
    row->Nway = 2;
    row->Rdays = 4;
    EXPECT_EQ(row->FindCol(5)->Contents(), "7");
    EXPECT_EQ(row->FindCol(177)->Contents(), "4");
    EXPECT_EQ(row->FindCol(178)->Contents(), "M");
    EXPECT_EQ(row->FindCol(173)->Contents(), "30");
}

}  // namespace
}  // namespace mprice_test
