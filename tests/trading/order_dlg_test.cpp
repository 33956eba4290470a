// The order entry dialog: its validation table, who may order, the
// preliminary-orders state, the order file, the user-action record, the
// automatic mode and orders placed through the real widgets.
#include "order_dlg_world.h"
#include "support/wait_for.h"
#include "support/when_shown.h"
#include "support/tagged_values.h"
#include "trading/conf_ord_dlg.h"
#include "trading/confirm_dlg.h"
#include "trading/deal_dlg_host.h"
#include "trading/order_dlg_host.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/folders.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "settings/vars.h"
#include "ui/common/radio_group.h"
#include "core/log/decisions.h"
#include "support/wait_for.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

namespace order_dlg_test {
namespace {

namespace {

using namespace tagged;

// The create request's record of a limit order from this dialog, field by
// field in option order (the fields a create request carries).
Bytes LimitCreate(uint32_t account, uint8_t direction, double price, uint32_t quantity, double volContr = 0,
                  uint32_t hidden = 0, int32_t expDate = 0)
{
    return W(53) + T("") + L(account) + C(direction) + D(price) + L(quantity) + L(0) // 5-10
           + L(0) + L(0) + D(0) + D(volContr) + L(0) + C(0) + C(0)                 // 14-22: MO 0
           + L(hidden) + L(uint32_t(-1)) + L(uint32_t(expDate)) + C(0)              // 25, 28-30
           + D(0) + D(0) + D(0) + D(0) + C(0);                                      // 32-36
}

Bytes MarketCreate(uint32_t account, uint8_t direction, uint32_t quantity)
{
    return W(54) + T("") + L(account) + C(direction) + D(0) + L(quantity) + L(0) + L(0) + L(0) + D(0) + D(0) +
           L(0) + C(0) + C(0) + C(0) + C(0) + C(0);
}

} // namespace


// A new limit order set up as the buy command does, before the user types.
class OrderDlgRules : public OrderDlgTest {
protected:
    void Prepare(int direction = 0)
    {
        NewOrder(direction);
        dlg.Mode = 0;
        dlg.ModifyMode = false;
        dlg.Type->SetItemIndex(0);
        dlg.pLimOrder->Assign(nullptr);
        dlg.Setup();
    }
    // The values as they stand, validated and placed without display.
    int Place() { return dlg.ShowModal(0, false, false, false); }
    void Fill(const char* price, const char* volume)
    {
        dlg.Price->setText(price);
        dlg.Volume->setText(volume);
    }
};

TEST_F(OrderDlgRules, TheFirstFaultIsShownAndNothingIsSent)
{
    const std::string date = W1251("Введите дату истечения");
    const struct {
        const char* name;
        std::function<void(TOrderDlg&)> set;
        std::string box; // empty: placed
    } cases[] = {
        {"no direction", [](TOrderDlg& d) { d.Direction->SetItemIndex(-1); }, Str(699)},
        {"three decimals at precision 2", [](TOrderDlg& d) { d.Price->setText("101.125"); }, Str(722)},
        {"two decimals", [](TOrderDlg& d) { d.Price->setText("101.12"); }, ""},
        {"one decimal", [](TOrderDlg& d) { d.Price->setText("101.1"); }, ""},
        {"price with a letter", [](TOrderDlg& d) { d.Price->setText("10a"); }, Str(722)},
        {"no volume", [](TOrderDlg& d) { d.Volume->clear(); }, Str(717)},
        {"volume zero", [](TOrderDlg& d) { d.Volume->setText("0"); }, Str(717)},
        {"volume with a point", [](TOrderDlg& d) { d.Volume->setText("1.5"); }, Str(728)},
        {"volume beyond 32 bits", [](TOrderDlg& d) { d.Volume->setText("4294967296"); }, Str(728)},
        {"volume beyond 2^31-1", [](TOrderDlg& d) { d.Volume->setText("2147483648"); }, Str(728)},
        {"the largest volume", [](TOrderDlg& d) { d.Volume->setText("2147483647"); }, ""},
        // Any number is a limit price; the server judges it.
        {"price below zero", [](TOrderDlg& d) { d.Price->setText("-5"); }, ""},
        {"price zero", [](TOrderDlg& d) { d.Price->setText("0"); }, ""},
        {"price below zero with decimals", [](TOrderDlg& d) { d.Price->setText("-0.25"); }, ""},
        {"price below zero, too many decimals", [](TOrderDlg& d) { d.Price->setText("-0.255"); }, Str(722)},
        {"volume with blanks", [](TOrderDlg& d) { d.Volume->setText("1 000"); }, ""},
        {"hidden below the volume", [](TOrderDlg& d) { d.Hidden->setText("500"); }, Str(718)},
        {"hidden zero", [](TOrderDlg& d) { d.Hidden->setText("0"); }, ""},
        {"hidden equal", [](TOrderDlg& d) { d.Hidden->setText("1000"); }, ""},
        {"hidden not a number", [](TOrderDlg& d) { d.Hidden->setText("5x"); }, Str(729)},
        {"year 99 is 1999",
         [](TOrderDlg& d) {
             d.Day->setText("20");
             d.Month->setText("03");
             d.Year->setText("99");
         },
         Str(720)},
        {"year 26 is 2026",
         [](TOrderDlg& d) {
             d.Day->setText("20");
             d.Month->setText("03");
             d.Year->setText("26");
         },
         ""},
        {"a partial date",
         [](TOrderDlg& d) {
             d.Day->setText("20");
             d.Year->setText("2026");
         },
         date},
        {"31 April",
         [](TOrderDlg& d) {
             d.Day->setText("31");
             d.Month->setText("4");
             d.Year->setText("2026");
         },
         Str(720)},
        {"no account", [](TOrderDlg& d) { d.TrdAcc->setCurrentIndex(-1); }, Str(713)},
    };
    for (const auto& c : cases) {
        Prepare();
        Fill("101.5", "1000");
        c.set(dlg);
        frames.Frames.clear();
        boxes.Texts.clear();
        const int result = Place();
        if (c.box.empty()) {
            EXPECT_EQ(result, 1) << c.name;
            EXPECT_TRUE(boxes.Texts.empty()) << c.name << ": " << (boxes.Texts.empty() ? "" : boxes.Texts[0]);
            EXPECT_EQ(frames.Frames.size(), 1u) << c.name;
        } else {
            EXPECT_EQ(result, 2) << c.name;
            EXPECT_EQ(boxes.Texts, std::vector<std::string>{c.box}) << c.name;
            EXPECT_TRUE(frames.Frames.empty()) << c.name;
        }
        MakeActList().Clear();
    }
    // The year is kept as it was rewritten.
    Prepare();
    Fill("101.5", "1000");
    dlg.Day->setText("20");
    dlg.Month->setText("03");
    dlg.Year->setText("99");
    Place();
    EXPECT_EQ(dlg.Year->text(), "1999");
}

TEST_F(OrderDlgRules, TheRequestCarriesTheCheckedValues)
{
    Prepare();
    Fill("101.50", "1 000");
    dlg.Hidden->setText("2000");
    dlg.Day->setText("20");
    dlg.Month->setText("3");
    dlg.Year->setText("26");
    ASSERT_EQ(Place(), 1);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(frames.Frames[0].at(1), 10); // a create request
    EXPECT_EQ(frames.Record(0), LimitCreate(41, 0, 101.5, 1000, 0, 2000, 2026 << 16 | 3 << 8 | 20));
}

TEST_F(OrderDlgRules, OnlyTradingUsersMayAskForANewOrder)
{
    const struct {
        uint8_t type;
        bool refused;
    } cases[] = {{1, false}, {2, true}, {3, false}, {4, true}, {6, false}, {7, false}};
    for (const auto& c : cases) {
        Session().CurUserType = c.type;
        NewOrder(0);
        boxes.Texts.clear();
        const int result = dlg.ShowModal(0, false, false, true);
        if (c.refused) {
            EXPECT_EQ(result, 3) << int(c.type);
            EXPECT_TRUE(boxes.Texts.empty()) << int(c.type);
        } else {
            // Nothing typed: refused for the missing volume, not for the user.
            EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(717)}) << int(c.type);
        }
        EXPECT_TRUE(frames.Frames.empty());
    }
}

TEST_F(OrderDlgRules, AdditionalOrdersOfferPlaceAndWithdraw)
{
    instrument->Status = 12;
    NewOrder(0);
    bool buttons = false;
    WhenShown(dlg, [&] {
        buttons = !dlg.Button4->isHidden() && !dlg.Button5->isHidden() && dlg.Button1->isHidden() &&
                  dlg.Price->isHidden();
        dlg.Volume->setText("300");
        dlg.Button5->click();
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 7);
    EXPECT_TRUE(buttons);
    EXPECT_EQ(dlg.Button5->text(), QString::fromUtf8("- Снять"));
    ASSERT_EQ(frames.Frames.size(), 1u);
    // The withdrawal is the order with the money volume -1.
    const Bytes record = frames.Record(0);
    const Bytes volume = D(-1);
    EXPECT_NE(std::search(record.begin(), record.end(), volume.begin(), volume.end()), record.end());
}

TEST_F(OrderDlgRules, TheUserActionRecordFollowsOnlyARequestThatWentOut)
{
    Prepare();
    Fill("101.5", "1000");
    ASSERT_EQ(Place(), 1);
    ASSERT_EQ(logs.Logs.size(), 1u);
    const TOrderLogRecord& r = logs.Logs[0];
    EXPECT_EQ(r.What, TOrderLogRecord::CrtLim);
    EXPECT_EQ(r.Direction, 0);
    EXPECT_EQ(r.Instrument, "KZTO");
    EXPECT_EQ(r.Price, "101.5");
    EXPECT_EQ(r.Quantity, "1000");
    EXPECT_EQ(r.Account, "ACC1");

    // Offline nothing is sent, so nothing is recorded and the call fails.
    MakeActList().Clear();
    Session().IsLoggedOn = false;
    Prepare();
    Fill("101.5", "1000");
    EXPECT_EQ(Place(), 2);
    EXPECT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(logs.Logs.size(), 1u);
}

TEST_F(OrderDlgRules, WithOrderFilesTheOrderIsWrittenNotSentAndNoFileIsReplaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Folders().OrderFilesFolder = folder.path().toStdString() + "/";
    Options().ORD = true;
    for (const char* volume : {"1000", "2000"}) {
        Prepare();
        Fill("101.5", volume);
        EXPECT_EQ(Place(), 1);
    }
    Folders().OrderFilesFolder.clear();
    EXPECT_TRUE(frames.Frames.empty());
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>(2, W1251("Заявка успешно сохранена в файл"))));
    EXPECT_EQ(logs.Logs.size(), 2u);
    // 2026-03-02 10:30:05: both orders of the one second are kept.
    const std::string first = folder.path().toStdString() + "/132776706_663045";
    const std::string second = first + "_2";
    ASSERT_TRUE(std::filesystem::exists(first));
    ASSERT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(std::filesystem::file_size(first), 212u);
    auto quantityOf = [](const std::string& name) {
        std::FILE* f = std::fopen(name.c_str(), "rb");
        uint8_t bytes[212] = {};
        EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 212u);
        std::fclose(f);
        return uint32_t(bytes[64] | bytes[65] << 8 | bytes[66] << 16 | uint32_t(bytes[67]) << 24);
    };
    EXPECT_EQ(quantityOf(first), 1000u);
    EXPECT_EQ(quantityOf(second), 2000u);
}

TEST_F(OrderDlgRules, ConfirmationBoxCancelledEndsAnUndisplayedPlacement)
{
    Options().ConfOrd = true;
    NewOrder(0);
    dlg.PresetPrice = 101.5;
    dlg.PresetQty = 1000;
    QString quantity, price;
    WhenShown(*dlg.ConfBox, [&] {
        quantity = dlg.ConfBox->l_quantity->text();
        price = dlg.ConfBox->l_price->text();
        dlg.ConfBox->CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(0, false, false, true), 2);
    EXPECT_EQ(quantity, codepage::FromCp1251(Str(465)) + "1 000");
    EXPECT_EQ(price, codepage::FromCp1251(Str(464)) + "101.50");
    EXPECT_TRUE(frames.Frames.empty());
    EXPECT_TRUE(logs.Logs.empty());
    // The typed form is back.
    EXPECT_EQ(dlg.Volume->text(), "1000");
}

TEST_F(OrderDlgRules, AutomaticModeOnlyOnATestSystemAndOnTheChosenAccount)
{
    Session().CurUserType = 1;
    Prepare();
    EXPECT_TRUE(dlg.avt->isHidden());
    Session().IsTestSystem = true;
    // A second stock account, which a random draw could pick.
    auto* other = new TTrdAcc(42, TItemGroup::Find(TTrdAcc::kGID));
    other->AccName = "ACC2";
    other->MarketType = 1;
    TItemGroup::Find(TTrdAcc::kGID)->Add(other);
    Prepare();
    ASSERT_FALSE(dlg.avt->isHidden());
    dlg.TrdAcc->setCurrentIndex(1);
    Fill("101.5", "1000");
    dlg.avt->setChecked(true);
    ASSERT_EQ(Place(), 1);
    EXPECT_TRUE(dlg.Timer1.isActive());
    dlg.Timer1Timer();
    ASSERT_EQ(frames.Frames.size(), 101u);
    for (size_t i = 0; i < frames.Frames.size(); ++i)
        ASSERT_EQ(frames.Record(i), LimitCreate(42, 0, 101.5, 1000)) << i;
    MakeActList().Clear();

    // A fault of a placement nobody sees is shown once and ends the mode.
    dlg.Volume->clear();
    dlg.Timer1Timer();
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(717)});
    EXPECT_FALSE(dlg.avt->isChecked());
    EXPECT_FALSE(dlg.Timer1.isActive());
    EXPECT_EQ(frames.Frames.size(), 101u);

    // Without the test system's mark the clock places nothing.
    dlg.Volume->setText("1000");
    dlg.avt->setChecked(true);
    Session().IsTestSystem = false;
    dlg.Timer1Timer();
    EXPECT_EQ(frames.Frames.size(), 101u);
    EXPECT_FALSE(dlg.avt->isChecked());
}

// An order entered from a transit without display goes on the transit's
// account, not on the first account of the market.
TEST_F(OrderDlgRules, AnOrderFromATransitTakesTheTransitsAccount)
{
    auto* other = new TTrdAcc(42, TItemGroup::Find(TTrdAcc::kGID));
    other->AccName = "ACC2";
    other->MarketType = 1;
    TItemGroup::Find(TTrdAcc::kGID)->Add(other);
    TTradingOrderDlgHost host(dlg);
    host.OrderFromTransitWanted(instrument, {1, 101.5, 1000, 42, 0, 77, 0, false});
    ASSERT_EQ(frames.Frames.size(), 1u) << (boxes.Texts.empty() ? "" : boxes.Texts[0]);
    const Bytes record = frames.Record(0);
    ASSERT_GE(record.size(), 10u);
    EXPECT_EQ(Bytes(record.begin() + 5, record.begin() + 10), L(42)) << "after the type and the empty text";
}

TEST_F(OrderDlgRules, LimitBuyAndMarketSellThroughTheWidgets)
{
    NewOrder(0);
    WhenShown(dlg, [this] {
        QTest::keyClicks(dlg.Price, "101.5");
        QTest::keyClicks(dlg.Volume, "1000");
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 1);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(frames.Record(0), LimitCreate(41, 0, 101.5, 1000));
    MakeActList().Clear();

    NewOrder(-1);
    WhenShown(dlg, [this] {
        dlg.Type->findChildren<QAbstractButton*>().at(1)->click();
        dlg.Direction->findChildren<QAbstractButton*>().at(1)->click();
        QTest::keyClicks(dlg.Volume, "250");
        QTest::mouseClick(dlg.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 1);
    ASSERT_EQ(frames.Frames.size(), 2u);
    EXPECT_EQ(frames.Record(1), MarketCreate(41, 1, 250));
    ASSERT_EQ(logs.Logs.size(), 2u);
    EXPECT_EQ(logs.Logs[1].What, TOrderLogRecord::CrtTrd);
    EXPECT_EQ(logs.Logs[1].Direction, 1);
}

// The dialog keeps its size while a price and a quantity are typed, and
// Enter in a field places the order (OK is the default button).
TEST_F(OrderDlgRules, TheDialogKeepsItsSizeWhileTypingAndEnterPlacesTheOrder)
{
    NewOrder(0);
    std::set<int> widths, heights;
    WhenShown(dlg, [this, &widths, &heights] {
        const auto type = [&](QLineEdit* edit, const char* text) {
            for (const char* c = text; *c; ++c) {
                QTest::keyClick(edit, *c);
                QCoreApplication::processEvents();
                widths.insert(dlg.width());
                heights.insert(dlg.height());
            }
        };
        type(dlg.Price, "1234.5");
        type(dlg.Volume, "1000000");
        QTest::keyClick(dlg.Volume, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 1);
    EXPECT_EQ(widths.size(), 1u);
    EXPECT_EQ(heights.size(), 1u);
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(frames.Record(0), LimitCreate(41, 0, 1234.5, 1000000));
}

TEST_F(OrderDlgRules, AFaultShowsTheDialogAgainWithTheValuesKept)
{
    NewOrder(0);
    QString kept;
    WhenShown(dlg, [this, &kept] {
        dlg.Price->setText("101.125");
        dlg.Volume->setText("1000");
        dlg.Button1->click();
        WhenShown(dlg, [this, &kept] {
            // The quantity may show its blanks once the field lost the focus.
            kept = dlg.Volume->text().remove(' ');
            dlg.Button2->click();
        });
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 2);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(722)});
    EXPECT_EQ(kept, "1000");
    EXPECT_TRUE(frames.Frames.empty());
}

// A refused order: nothing shows while the refusal is reported (the answer
// letter is being handled); afterwards its notice shows, then the dialog
// with the values it was sent with, kept in the report, while the record
// entered has gone.
TEST_F(OrderDlgRules, ARefusedOrderIsEnteredAgainAfterItsNotice)
{
    TTradingOrderDlgHost host(dlg);
    std::vector<std::string> seen;
    WhenShown(dlg, [&] {
        seen.push_back("dialog " + codepage::ToCp1251(dlg.Price->text()) + " " +
                       codepage::ToCp1251(dlg.Volume->text().remove(' ')));
        dlg.Button2->click();
    });
    {
        std::unique_ptr<TItem> entered(TItemReg::NewItem(TLimOrder::kObjType, 0, instrument->OrderGroup));
        auto& order = static_cast<TLimOrder&>(*entered);
        order.FPrice = 102.25;
        order.Quantity = 700;
        order.TrdAccID = 41;
        // The letter's handler: the refusal's notice, then the record's report.
        Decide({"refused", "", MB_OK, [&](int) { seen.push_back("notice"); }});
        host.OrderRefused({TOrderForm::Order, instrument->ID(), entered->Copy()});
        EXPECT_TRUE(seen.empty()) << "nothing shows while the letter is handled";
    }
    ASSERT_TRUE(WaitFor([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"notice", "dialog 102.25 700"}));
    EXPECT_TRUE(frames.Frames.empty());

    // A host gone before the step runs opens nothing.
    QTimer closer; // closes the dialog should it open
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() != &dlg)
            return;
        seen.push_back("opened");
        dlg.Button2->click();
    });
    closer.start(2);
    {
        TTradingOrderDlgHost gone(dlg);
        gone.OrderRefused({TOrderForm::Order, instrument->ID(), std::shared_ptr<TItem>(dlg.pLimOrder->Copy())});
    }
    bool reached = false;
    Later([&] { reached = true; });
    ASSERT_TRUE(WaitFor([&] { return reached; }));
    EXPECT_EQ(seen.size(), 2u);
}

// What the user sees of the dialog apart from the values typed: every
// widget's caption, whether it shows and whether it may be used.
std::vector<std::string> Looks(const TOrderDlg& d)
{
    std::vector<std::string> looks{"title " + codepage::ToCp1251(d.windowTitle())};
    const auto widgets = d.findChildren<QWidget*>();
    for (int i = 0; i < widgets.size(); ++i) {
        const QWidget* w = widgets[i];
        QString caption;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            caption = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            caption = button->text();
        else if (const auto* box = qobject_cast<const QGroupBox*>(w))
            caption = box->title();
        looks.push_back(std::to_string(i) + " " + w->metaObject()->className() + " " +
                        codepage::ToCp1251(w->objectName()) + " '" + codepage::ToCp1251(caption) + "'" +
                        (w->isHidden() ? " hidden" : "") + (w->isEnabled() ? "" : " disabled"));
    }
    return looks;
}

// A refused order comes back as the new order the user filled in, with
// none of the rows of an order that exists: no rest, and the quantity
// caption repeats the quantity typed.
TEST_F(OrderDlgRules, ARefusedOrderComesBackAsTheNewOrderItWas)
{
    TTradingOrderDlgHost host(dlg);
    std::vector<std::string> fresh, again;
    WhenShown(dlg, [&] {
        fresh = Looks(dlg);
        dlg.Button2->click();
    });
    EXPECT_EQ(host.OrderWanted(instrument, nullptr, 0, 102.25, 700), 2);

    std::unique_ptr<TItem> entered(TItemReg::NewItem(TLimOrder::kObjType, 0, instrument->OrderGroup));
    auto& order = static_cast<TLimOrder&>(*entered);
    order.Direction = 0;
    order.FPrice = 102.25;
    order.Quantity = 700;
    order.TrdAccID = 41;
    order.ExpTime = -1; // as the dialog sends an order with no expiry time
    bool shown = false;
    WhenShown(dlg, [&] {
        again = Looks(dlg);
        shown = true;
        dlg.Button2->click();
    });
    host.OrderRefused({TOrderForm::Order, instrument->ID(), entered->Copy()});
    ASSERT_TRUE(WaitFor([&] { return shown; }));
    ASSERT_EQ(fresh.size(), again.size());
    for (size_t i = 0; i < fresh.size(); ++i)
        EXPECT_EQ(again[i], fresh[i]);
    EXPECT_TRUE(frames.Frames.empty());
}

// Writes a picture of the dialog to the file VELT_ORDER_SCREENSHOT names.
TEST_F(OrderDlgRules, PictureOfTheDialog)
{
    const QString file = qEnvironmentVariable("VELT_ORDER_SCREENSHOT");
    if (file.isEmpty())
        GTEST_SKIP() << "VELT_ORDER_SCREENSHOT not set";
    instrument->BestBuy = 100;
    instrument->BestSell = 102;
    NewOrder(0);
    bool saved = false;
    WhenShown(dlg, [&] {
        QTest::keyClicks(dlg.Price, "101.5");
        dlg.Volume->clear();
        QTest::keyClicks(dlg.Volume, "1000");
        dlg.Day->setText("20");
        dlg.Month->setText("03");
        dlg.Year->setText("2026");
        QApplication::processEvents();
        saved = dlg.grab().save(file);
        dlg.Button2->click();
    });
    dlg.ShowModal(0, true, false, true);
    EXPECT_TRUE(saved);
}

// Writes pictures of a new order, the change of an order and a deal, in
// both languages, beside the file VELT_ORDER_SCREENSHOT names.
TEST_F(OrderDlgRules, PicturesOfTheModesInBothLanguages)
{
    QString base = qEnvironmentVariable("VELT_ORDER_SCREENSHOT");
    if (base.isEmpty())
        GTEST_SKIP() << "VELT_ORDER_SCREENSHOT not set";
    base.remove(QStringLiteral(".png"));
    if (!TItemReg::Find(TDeal::kObjType))
        RegisterDealClasses();
    if (TItemReg::Find(TDeal::kObjType)->OpList()->Count() == 0)
        TItemReg::FindProto(TDeal::kObjType)->SetupOptions();
    TTradingOrderDlgHost orders(dlg);
    SetOrderEvents(&orders);
    TConfirmDlg confirm;
    TTradingDealDlgHost deals(confirm);
    deals.SetOrderDlg(&dlg);
    SetDealEvents(&deals);
    auto* order = static_cast<TLimOrder*>(TItemReg::NewItem(53, 5001, instrument->OrderGroup));
    instrument->OrderGroup->Add(order);
    order->TrdAccID = 41;
    order->FPrice = 101.5;
    order->Quantity = 1000;
    order->MM = 1;
    order->ExpTime = -1;
    auto* dealGroup = new TItemGroup(312, 14, instrument);
    instrument->AddChildGroup(dealGroup);
    auto* deal = static_cast<TDeal*>(TItemReg::NewItem(TDeal::kObjType, 600, dealGroup));
    dealGroup->Add(deal);
    deal->TrdAccID = 41;
    deal->Direction = 1;
    deal->FPrice = TFix4(99.5);
    deal->Quantity = 10;
    const uint8_t language = TextSettings().LanguageRus;
    int saved = 0;
    for (const uint8_t rus : {1, 0}) {
        TextSettings().LanguageRus = rus;
        const auto snap = [&](const char* mode) {
            WhenShown(dlg, [&, mode] {
                QApplication::processEvents();
                saved += dlg.grab().save(base + "_" + mode + (rus ? "_ru.png" : "_en.png")) ? 1 : 0;
                dlg.Button2->click();
            });
        };
        NewOrder(0);
        dlg.PresetPrice = 101.5;
        dlg.PresetQty = 1000;
        snap("new");
        dlg.ShowModal(0, true, false, true);
        snap("change");
        order->DoCommand(4);
        snap("deal");
        deal->EditDlg();
    }
    TextSettings().LanguageRus = language;
    SetDealEvents(nullptr);
    SetOrderEvents(nullptr);
    EXPECT_EQ(saved, 6);
    EXPECT_TRUE(frames.Frames.empty());
}

// Rejecting an order waiting for confirmation asks first; only OK goes on.
TEST_F(OrderDlgRules, RejectingAnOrderAsksFirstWithCancelAsTheDefault)
{
    TTradingOrderDlgHost host(dlg);
    struct TAsked : TUserDialogs {
        int ShowMessageBox(const std::string& text, const std::string& caption, int style) override
        {
            Text = text;
            Caption = caption;
            Style = style;
            return Answer;
        }
        std::string Text, Caption;
        int Style = 0;
        int Answer = IDCANCEL;
    } boxes;
    TUserDialogs* before = SetUserDialogs(&boxes);
    for (int answer : {IDCANCEL, IDOK}) {
        boxes.Answer = answer;
        EXPECT_EQ(host.RejectionAgreed(*instrument), answer == IDOK) << answer;
    }
    EXPECT_EQ(boxes.Text, W1251("Вы уверены, что хотите отклонить заявку?"));
    EXPECT_EQ(boxes.Caption, W1251("Внимание!"));
    EXPECT_EQ(boxes.Style, MB_OKCANCEL | MB_DEFBUTTON2);
    SetUserDialogs(before);
}

TEST_F(OrderDlgRules, AMarketMakerOrderIsModifiedByAChangeRequest)
{
    TTradingOrderDlgHost host(dlg);
    SetOrderEvents(&host);
    auto* order = static_cast<TLimOrder*>(TItemReg::NewItem(53, 5001, instrument->OrderGroup));
    instrument->OrderGroup->Add(order);
    order->Number = 1001;
    order->TrdAccID = 41;
    order->FPrice = 101.5;
    order->Quantity = 1000;
    order->MM = 1;
    order->ExpTime = -1;
    bool locked = false;
    QString caption;
    WhenShown(dlg, [&] {
        locked = !dlg.TrdAcc->isEnabled() && !dlg.Direction->isEnabled() && !dlg.Type->isEnabled();
        caption = dlg.Button1->text();
        dlg.Price->setText("102.25");
        dlg.Button1->click();
    });
    order->DoCommand(4);
    SetOrderEvents(nullptr);
    EXPECT_TRUE(locked);
    EXPECT_EQ(caption, codepage::FromCp1251(Str(158)));
    ASSERT_EQ(frames.Frames.size(), 1u);
    EXPECT_EQ(frames.Frames[0].at(1), 11); // a change request
    // The record's ID, then the mask of the price alone (field 8: presence
    // word 0x4000, bit 0x80), then the price.
    const Bytes tail = L(5001) + Bytes{0x04, 0x00, 0x40, 0x80} + D(102.25);
    const Bytes record = frames.Record(0);
    EXPECT_EQ(Bytes(record.end() - long(tail.size()), record.end()), tail);
    EXPECT_TRUE(logs.Logs.empty()); // a modification is no new order
}

TEST_F(OrderDlgRules, PropertiesOfARemovedMarketOrderShowItAsAMarketOrder)
{
    auto* order = static_cast<TDelTrdOrder*>(TItemReg::NewItem(60, 6001, instrument->OrderGroup));
    instrument->OrderGroup->Add(order);
    order->TrdAccID = 41;
    order->Direction = 1;
    order->Quantity = 700;
    order->RestQuantity = 200;
    order->ClearRest = 1;
    dlg.Bind(instrument, order);
    int type = -1;
    bool readOnly = false;
    QString quantity, direction;
    WhenShown(dlg, [&] {
        quantity = dlg.Volume->text();
        direction = dlg.Direction->ItemIndex() == 1 ? "sell" : "other";
        type = dlg.Type->ItemIndex();
        readOnly = !dlg.Panel2->isEnabled() && dlg.Button1->isHidden();
        dlg.Button2->click();
    });
    EXPECT_EQ(dlg.ShowModal(1, true, false, true), 2);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(readOnly);
    // The dialog shows the record itself.
    EXPECT_EQ(quantity.remove(' '), "700");
    EXPECT_EQ(direction, "sell");
    EXPECT_EQ(dlg.pCurOrder, static_cast<TIntOrder*>(dlg.pTrdOrder));
    EXPECT_EQ(dlg.pTrdOrder->Quantity, 700u);
    EXPECT_TRUE(frames.Frames.empty());
}

// The confirmation box tells the order's price and the money volume the
// dialog shows: a market order its price "0" and its volume as it stands.
TEST_F(OrderDlgRules, TheConfirmationTellsThePriceAndTheMoney)
{
    Options().ConfOrd = true;
    instrument->SettleBlock.Make().Kurs = 1;
    instrument->SettleBlock.Make().KorrSwiftCnt = 1;
    instrument->SettleBlock.Make().KorrSwiftPrc = 1;
    instrument->Params.Atom = 1;
    instrument->BestBuy = 100;
    instrument->BestSell = 102;
    const QString price = codepage::FromCp1251(Str(464)), volume = codepage::FromCp1251(Str(233)) + ": ";
    const struct {
        const char* name;
        uint16_t type;
        int direction;
        QString price, volume;
    } cases[] = {
        {"limit buy", TLimOrder::kObjType, 0, price + "101.40", volume + "1 014.00"},
        {"market buy", TTrdOrder::kObjType, 0, price + "0.00", volume + "0"},
        {"market sell", TTrdOrder::kObjType, 1, price + "0.00", volume + "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewOrder(c.direction);
        dlg.OrdObjType = c.type;
        dlg.PresetPrice = 101.4;
        dlg.PresetQty = 10;
        QString shownPrice, shownVolume, volContr;
        WhenShown(*dlg.ConfBox, [&] {
            shownPrice = dlg.ConfBox->l_price->text();
            shownVolume = dlg.ConfBox->l_volume->text();
            volContr = dlg.VolContr->text();
            dlg.ConfBox->CancelBtn->click();
        });
        EXPECT_EQ(dlg.ShowModal(0, false, false, true), 2);
        EXPECT_EQ(shownPrice, c.price);
        EXPECT_EQ(shownVolume, c.volume);
        EXPECT_EQ(volume + volContr, c.volume);
    }
    EXPECT_TRUE(frames.Frames.empty());
}

// Behind the box the dialog shows the confirmed figures in bold on the
// light-yellow info background, each in its direction colour, and plain
// again afterwards; VELT_CONFIRM_SCREENSHOT names a picture of both.
TEST_F(OrderDlgRules, TheConfirmedFiguresAreBoldOnYellow)
{
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings.push_back(m);
    });
    Options().ConfOrd = true;
    instrument->SettleBlock.Make().Kurs = 1;
    instrument->SettleBlock.Make().KorrSwiftCnt = 1;
    instrument->SettleBlock.Make().KorrSwiftPrc = 1;
    instrument->Params.Atom = 1;
    NewOrder(0);
    dlg.PresetPrice = 101.4;
    dlg.PresetQty = 10;
    const QString picture = qEnvironmentVariable("VELT_CONFIRM_SCREENSHOT");
    struct TLook {
        bool bold = false;
        QColor text, base;
    };
    TLook price, volume;
    const auto look = [](QLineEdit* e) {
        e->ensurePolished();
        return TLook{e->font().bold(), e->palette().color(QPalette::Text), e->palette().color(QPalette::Base)};
    };
    WhenShown(dlg, [&] { dlg.Button1->click(); });
    WhenShown(*dlg.ConfBox, [&] {
        price = look(dlg.Price);
        volume = look(dlg.Volume);
        if (!picture.isEmpty()) {
            const QPixmap form = dlg.grab(), question = dlg.ConfBox->grab();
            QPixmap both(form.width() + question.width() + 8, std::max(form.height(), question.height()));
            both.fill(Qt::white);
            QPainter paint(&both);
            paint.drawPixmap(0, 0, form);
            paint.drawPixmap(form.width() + 8, 0, question);
            paint.end();
            both.save(picture);
        }
        // Back in the dialog after the box, which is left there.
        WhenShown(dlg, [&] { dlg.Button2->click(); });
        dlg.ConfBox->CancelBtn->click();
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 2);
    Options().ConfOrd = false;
    qInstallMessageHandler(before);
    EXPECT_TRUE(warnings.filter("Could not parse stylesheet").isEmpty()) << warnings.join("\n").toStdString();
    for (const TLook& l : {price, volume}) {
        EXPECT_TRUE(l.bold);
        EXPECT_EQ(l.text, QColor(0, 128, 0)) << "a buy";
        EXPECT_EQ(l.base, QColor(0xff, 0xff, 0xe1));
    }
    const TLook after = look(dlg.Price);
    EXPECT_FALSE(after.bold) << "regular again after the box";
    EXPECT_NE(after.base, QColor(0xff, 0xff, 0xe1));
    EXPECT_TRUE(frames.Frames.empty());
}

// Typed into the real fields, a price or a quantity that no order can carry
// is refused with its text when the field is left and stays as typed: it is
// never rewritten into another number, and the labels show no other number
// in its place.  The dialog keeps its width.
TEST_F(OrderDlgRules, ANumberNoOrderCarriesIsRefusedAsTyped)
{
    NewOrder(0);
    int widthBefore = 0, widthAfter = 0;
    bool active = false;
    QString price, priceLabel, volume, volumeLabel;
    WhenShown(dlg, [&] {
        // The fields are entered and left only in the active window.
        dlg.activateWindow();
        active = QTest::qWaitForWindowActive(&dlg);
        widthBefore = dlg.frameGeometry().width();
        dlg.Price->setFocus();
        dlg.Price->selectAll();
        QTest::keyClicks(dlg.Price, "99999999999999999999");
        dlg.Volume->setFocus(); // leaves the price
        QApplication::processEvents();
        price = dlg.Price->text();
        priceLabel = dlg.L_Price->text();
        widthAfter = dlg.frameGeometry().width();
        dlg.Price->setText("101.40");
        dlg.Volume->setFocus();
        dlg.Volume->selectAll();
        QTest::keyClicks(dlg.Volume, "99999999999");
        dlg.Price->setFocus(); // leaves the quantity
        QApplication::processEvents();
        volume = dlg.Volume->text();
        volumeLabel = dlg.L_Volume->text();
        dlg.Button2->click();
    });
    EXPECT_EQ(dlg.ShowModal(0, true, false, true), 2);
    ASSERT_TRUE(active);
    EXPECT_EQ(boxes.Texts, (std::vector<std::string>{Str(722), Str(728)}));
    EXPECT_EQ(price, "99999999999999999999");
    EXPECT_EQ(priceLabel, codepage::FromCp1251(Str(464)));
    EXPECT_EQ(volume, "99999999999");
    EXPECT_EQ(volumeLabel, codepage::FromCp1251(Str(465)));
    EXPECT_LE(widthAfter, std::max(widthBefore, 1024));

    // Sent as they stand, each is refused with the field's text and kept.
    const struct {
        const char* price;
        const char* volume;
        int text;
    } cases[] = {
        {"99999999999999999999", "10", 722}, {"101.4", "-3", 728},
        {"101.4", "1x0", 728},               {"101.4", "99999999999", 728},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " x " + c.volume);
        Prepare();
        Fill(c.price, c.volume);
        boxes.Texts.clear();
        EXPECT_EQ(Place(), 2);
        EXPECT_EQ(boxes.Texts, std::vector<std::string>{Str(c.text)});
        EXPECT_EQ(dlg.Price->text(), QString(c.price));
        EXPECT_EQ(dlg.Volume->text(), QString(c.volume));
    }
    EXPECT_TRUE(frames.Frames.empty());
}

// The button names the direction chosen; with none chosen it names none,
// whatever the order before was.
TEST_F(OrderDlgRules, TheButtonNamesOnlyAChosenDirection)
{
    Prepare(1);
    EXPECT_EQ(dlg.Button1->text(), codepage::FromCp1251(Str(676)));
    Prepare(-1);
    EXPECT_EQ(dlg.Direction->ItemIndex(), -1);
    EXPECT_EQ(dlg.Button1->text(), "OK");
    Prepare(0);
    EXPECT_EQ(dlg.Button1->text(), codepage::FromCp1251(Str(675)));
}

// Near the bottom of the screen the dialog moves up rather than off the
// available area when rows appear (the swap legs), and shrinks back when
// they go.
TEST_F(OrderDlgRules, TheDialogKeepsInsideTheScreenAsItGrowsAndShrinks)
{
    NewOrder(0);
    const std::vector<QWidget*> legs = {dlg.Kurs1_label,   dlg.Kurs2_label,    dlg.Vol1_label,
                                        dlg.Vol2_label,    dlg.TOD_label,      dlg.TOM_SPT_label,
                                        dlg.TOD_Price,     dlg.TOM_SPT_Price,  dlg.TOD_Volume,
                                        dlg.TOM_SPT_Volume};
    bool placed = false, grewInside = false, shrankInside = false;
    int small = 0, grown = 0, shrunk = 0;
    WhenShown(dlg, [&] {
        const QRect area = dlg.screen()->availableGeometry();
        const auto inside = [&] { return area.contains(dlg.frameGeometry()); };
        dlg.move(area.left() + 20, area.bottom() - dlg.frameGeometry().height() - 2);
        placed = WaitFor(inside);
        small = dlg.height();
        for (QWidget* w : legs)
            w->show();
        WaitFor([&] { return dlg.height() > small; });
        grown = dlg.height();
        grewInside = WaitFor(inside);
        for (QWidget* w : legs)
            w->hide();
        WaitFor([&] { return dlg.height() == small; });
        shrunk = dlg.height();
        shrankInside = inside();
        dlg.Button2->click();
    });
    dlg.ShowModal(0, true, false, true);
    EXPECT_TRUE(dlg.TOD_Price->isReadOnly()) << "the first leg's price is set up, not typed";
    EXPECT_TRUE(placed);
    EXPECT_GT(grown, small);
    EXPECT_TRUE(grewInside);
    EXPECT_EQ(shrunk, small);
    EXPECT_TRUE(shrankInside);
}

}  // namespace
}  // namespace order_dlg_test
