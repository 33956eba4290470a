// The order dialog's numeric fields driven through real edits: typed keys,
// entering and leaving, the arrows and the fields that follow a change.
#include "trading/order_fields.h"
#include "trading/price_edit.h"
#include "trading/up_down.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/instrument/instrument.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace order_fields_test {
namespace {

namespace {

// Answers every message box with OK and keeps the texts.
class TBoxes : public TUserDialogs {
public:
    TBoxes() : FPrevious(&UserDialogs()) { SetUserDialogs(this); }
    ~TBoxes() override { SetUserDialogs(FPrevious); }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Texts.push_back(text);
        return IDOK;
    }
    std::vector<std::string> Texts;

private:
    TUserDialogs* FPrevious;
};

// One typed character, as the keyboard delivers it.
void Type(QLineEdit* edit, char c)
{
    const int key = c == '\b' ? int(Qt::Key_Backspace) : int(QChar(c).toUpper().unicode());
    const QString text = c == '\b' ? QString("\b") : QString(QChar(c));
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &release);
}

void Type(QLineEdit* edit, const std::string& keys)
{
    for (char c : keys)
        Type(edit, c);
}

std::string Text(const QLineEdit* edit) { return codepage::ToCp1251(edit->text()); }
std::string Text(const QLabel* label) { return codepage::ToCp1251(label->text()); }

class OrderFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&Window);
        for (QLineEdit** e : {&Price, &Volume, &Hidden, &Yield, &VolContr, &TodPrice, &TomPrice, &TodVolume,
                              &TomVolume, &Other}) {
            *e = new QLineEdit(&Window);
            layout->addWidget(*e);
        }
        for (QLabel** l : {&LPrice, &LQuantity, &LHidden}) {
            *l = new QLabel(&Window);
            layout->addWidget(*l);
        }
        UdPrice = new TUpDown(&Window);
        UdVolume = new TUpDown(&Window);
        VolContr->setReadOnly(true);
        TodPrice->setReadOnly(true);

        Instr.Params.VisualPrecision = 2;
        Instr.Params.PriceStep = 0.05;
        Instr.Params.Lot = 10;
        Instr.Params.Min = 15;
        Instr.Params.Atom = 1;
        Instr.SettleBlock.Make().Kurs = 1;
        Instr.SettleBlock.Make().KorrSwiftCnt = 1;
        Instr.SettleBlock.Make().KorrSwiftPrc = 1;

        TOrderFieldControls c;
        c.Price = Price;
        c.Volume = Volume;
        c.Hidden = Hidden;
        c.OpeningYield = Yield;
        c.VolContr = VolContr;
        c.L_Price = LPrice;
        c.L_Quantity = LQuantity;
        c.L_Hidden = LHidden;
        c.ud_price = UdPrice;
        c.ud_volume = UdVolume;
        c.TOD_Price = TodPrice;
        c.TOM_SPT_Price = TomPrice;
        c.TOD_Volume = TodVolume;
        c.TOM_SPT_Volume = TomVolume;
        Fields = new TOrderFields(c, &Window);
        Fields->SetInstrument(&Instr);
        Fields->SetDirection([this] { return Direction; });
        Fields->SetRefocus([this] { return Mode == 0; });
        Fields->SetPriceCheck([this](double p) { Checked.push_back(p); });

        Window.show();
        Window.activateWindow();
        ASSERT_TRUE(WaitFor([this] { return Window.isActiveWindow(); }, 5000));
    }

    void Focus(QLineEdit* edit)
    {
        edit->setFocus();
        ASSERT_TRUE(WaitFor([edit] { return edit->hasFocus(); }, 5000));
    }

    TBoxes Boxes;
    QWidget Window;
    QLineEdit *Price, *Volume, *Hidden, *Yield, *VolContr, *TodPrice, *TomPrice, *TodVolume, *TomVolume,
        *Other;
    QLabel *LPrice, *LQuantity, *LHidden;
    TUpDown *UdPrice, *UdVolume;
    TOpList List;
    TCurInstr Instr{&List};
    TOrderFields* Fields = nullptr;
    int Direction = 0;
    int Mode = 0;
    std::vector<double> Checked;
};

} // namespace

TEST_F(OrderFields, PriceKeysFollowThePrecision)
{
    Focus(Price);
    Type(Price, "101,25");
    EXPECT_EQ(Text(Price), "101.25");
    Type(Price, '3');   // a third decimal at precision 2
    EXPECT_EQ(Text(Price), "101.25");
    ASSERT_FALSE(Checked.empty());
    EXPECT_DOUBLE_EQ(Checked.back(), 101.25);   // each key checked the price it left

    Price->selectAll();
    Type(Price, '9');
    EXPECT_EQ(Text(Price), "9");
    Type(Price, "..-");   // one point; the minus goes in front
    EXPECT_EQ(Text(Price), "-9.");
    EXPECT_DOUBLE_EQ(Checked.back(), -9);
    Type(Price, "-x");
    EXPECT_EQ(Text(Price), "-9.");

    // Pasted text holds no letters and no second point.
    Price->insert("abc");
    Price->insert("1.2");
    Price->insert("12");
    EXPECT_EQ(Text(Price), "-9.12");
    EXPECT_TRUE(Boxes.Texts.empty());

    // A point typed into the digits is taken, whatever then stands behind
    // it: only a key after a full set of decimals is dropped.
    Price->setText("1234");
    Price->setCursorPosition(1);
    Type(Price, '.');
    EXPECT_EQ(Text(Price), "1.234");
    Price->setText("-9.12");

    // A key that types nothing does its own work: Delete in front of the minus.
    Price->setCursorPosition(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    QApplication::sendEvent(Price, &del);
    EXPECT_EQ(Text(Price), "9.12");

    // Without a direction nothing is typed, and the user is told why.
    Direction = -1;
    Type(Price, '5');
    Type(Volume, '5');
    EXPECT_EQ(Text(Price), "9.12");
    EXPECT_EQ(Text(Volume), "");
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{Str(719), Str(719)}));
}

TEST_F(OrderFields, EnteringAndLeavingRewriteTheTexts)
{
    Price->setText("1234.5");
    Volume->setText("0");
    Focus(Price);
    Focus(Volume);
    EXPECT_EQ(Text(Price), "1 234.50");
    EXPECT_EQ(Text(Volume), "");          // "0" is emptied on entering
    Type(Volume, "15a00");
    EXPECT_EQ(Text(Volume), "1500");
    Focus(Price);
    EXPECT_EQ(Text(Volume), "1 500");
    EXPECT_EQ(Text(Price), "1234.5");
    Focus(Volume);
    EXPECT_EQ(Text(Volume), "1500");
    EXPECT_EQ(Volume->selectedText(), "1500");

    // A wrong text is refused and the focus goes back to it in mode 0 ...
    Focus(Price);
    Price->setText("1.2.3");
    Other->setFocus();
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{Str(722)}));
    EXPECT_TRUE(WaitFor([this] { return Price->hasFocus(); }, 5000));
    EXPECT_EQ(Price->selectedText(), "1.2.3");
    // Two wrong fields do not hand the focus to and fro.
    Volume->setText("1.5");
    Volume->setFocus();
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{Str(722), Str(722)}));
    EXPECT_TRUE(Price->hasFocus());
    Price->setText("1");
    Volume->setText("1");
    // ... but not in the other modes.
    Mode = 1;
    Hidden->setText("1.5");
    Focus(Hidden);
    Focus(Other);
    EXPECT_EQ(Boxes.Texts.back(), Str(729));
    EXPECT_TRUE(Other->hasFocus());
}

TEST_F(OrderFields, LabelsAndMoneyVolumeFollow)
{
    Price->setText("101.5");
    Volume->setText("10");
    Hidden->setText("1000");
    EXPECT_EQ(Text(LPrice), Str(464) + "101.5");
    EXPECT_EQ(Text(LQuantity), Str(465) + "10");
    EXPECT_EQ(Text(LHidden), Str(467) + "1 000");
    EXPECT_EQ(Text(VolContr), "1 015.00");

    // In the allotment calculator the money volume is the user's.
    VolContr->setReadOnly(false);
    Price->setText("200");
    EXPECT_EQ(Text(VolContr), "1 015.00");
}

TEST_F(OrderFields, ArrowsStepByPriceStepAndLot)
{
    Price->setText("0.05");
    UdPrice->DownButton()->click();
    EXPECT_EQ(Text(Price), "0.05");       // the step is not smaller than the price
    UdPrice->UpButton()->click();
    EXPECT_EQ(Text(Price), "0.10");
    EXPECT_DOUBLE_EQ(Checked.back(), 0.10);

    struct Case {
        const char* from;
        bool up;
        const char* to;
    } cases[] = {{"5", true, "20"}, {"17", false, "20"}, {"45", false, "30"}, {"9995", true, "10 000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Volume->setText(c.from);
        (c.up ? UdVolume->UpButton() : UdVolume->DownButton())->click();
        EXPECT_EQ(Text(Volume), c.to);
    }
    const size_t checks = Checked.size();
    Instr.Params.Lot = 0;
    Instr.Params.Min = 0;
    Volume->setText("5");
    UdVolume->UpButton()->click();
    EXPECT_EQ(Text(Volume), "6");
    EXPECT_EQ(Checked.size(), checks);     // the quantity arrows check no price
}

TEST_F(OrderFields, SwapLegsFollowThePrice)
{
    TodPrice->setText("150.00");
    Volume->setText("10");
    Price->setText("0.25");
    EXPECT_EQ(Text(TomPrice), "150.25");
    EXPECT_EQ(Text(TodVolume), "1 500.00");
    EXPECT_EQ(Text(TomVolume), "1 502.50");

    Focus(TomPrice);
    TomPrice->setText("151");
    EXPECT_EQ(Text(Price), "1.00");
    EXPECT_EQ(Text(TomPrice), "151");     // not rewritten under the user's typing
    EXPECT_EQ(Text(TomVolume), "1 510.00");

    // Hidden swap fields follow nothing.
    TodPrice->hide();
    Price->setText("0.50");
    EXPECT_EQ(Text(TomPrice), "151");
}

// A bond without coupons, 182 days before redemption on basis 365: 10 %
// is the price 95.2505219207, and the price 95 the yield 10.5552342394.
TEST_F(OrderFields, PriceAndYieldConvertWhileTyped)
{
    Session().PackedTradeDate = 2024 << 16 | 1 << 8 | 10;
    Instr.CloseDate = 2024 << 16 | 7 << 8 | 10;
    Volume->setText("10");
    Focus(Yield);
    Type(Yield, "10");
    EXPECT_EQ(Text(Price), "95.25");
    EXPECT_EQ(Text(VolContr), "952.50");
    Focus(Price);
    Price->selectAll();
    Type(Price, "95");
    EXPECT_EQ(Text(Yield), "10.5552");
    // Leaving the yield with a text that is no number is refused.
    Yield->setText("10 %");
    Focus(Yield);
    Other->setFocus();
    EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{Str(727)}));
    Session().PackedTradeDate = 0;
}

}  // namespace
}  // namespace order_fields_test
