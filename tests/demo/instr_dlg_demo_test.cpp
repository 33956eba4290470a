// The operator edits every instrument of the demonstration market through
// the instrument dialog, as the program opens it from the instruments
// window: the dialog's own checks (currencies, coupons, payment dates) pass
// on what the market serves, the change goes out and the market takes it,
// and the workstation shows the changed instrument.
#include "support/kept_boxes.h"
#include "demo_workstation.h"

#include "admin/admin_dialogs.h"
#include "core/log/user_dialogs.h"
#include "core/model/item_group.h"
#include "records/instrument/instrument.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace instr_dlg_demo_test {
namespace {

namespace {

constexpr int16_t kInstrumentType = 48;
constexpr int kFullNameEng = 9;  // the instrument's field the test changes

// The instruments the workstation holds, of every market.
std::vector<TInstrument*> HeldInstruments()
{
    std::vector<TInstrument*> found;
    for (TItemGroup* group : TItemGroup::Groups())
        for (int i = 0; i < group->GetCount(); ++i)
            if (auto* instrument = dynamic_cast<TInstrument*>(group->Item(i)))
                found.push_back(instrument);
    return found;
}

TEST(DemoInstrDlg, TheOperatorChangesAndSavesEachInstrumentOfTheDemonstration)
{
    TDemoWorkstation::Setup setup;
    setup.Nick = setup.Password = "oper";
    setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
    // As the demonstration server seeds him: the operator holds a right on
    // each of its markets.
    setup.Market.OperatorRights = true;
    // The administration dialogs, as the program makes them once the record
    // classes are registered.
    RegisterDemoRecords();
    TAdminDialogs adminDialogs(nullptr);
    TDemoWorkstation w(setup);
    TMainForm& form = w.Form();
    ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
    ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }));

    // The numbered instruments, the repo and auto-repo ones and the pledge bond.
    const std::vector<TInstrument*> instruments = HeldInstruments();
    ASSERT_EQ(instruments.size(), w.Market().Instruments().size() + 3);

    TKeptBoxes boxes;
    TUserDialogs* was = SetUserDialogs(&boxes);
    for (TInstrument* instrument : instruments) {
        const uint32_t id = instrument->ID();
        const std::string name = instrument->ExtCode, renamed = instrument->FullNameEng().Str() + " (edited)";
        SCOPED_TRACE(name);
        boxes.Texts.clear();
        // The user of the dialog: the English name changed, then OK; a box
        // of the dialog's own checks is kept and answered.
        std::vector<std::string> shownBoxes;
        bool typed = false;
        QTimer player;
        QObject::connect(&player, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shownBoxes.push_back(box->text().toStdString());
                box->done(QMessageBox::Ok);
            } else if (auto* dlg = dynamic_cast<TInstrDlg*>(modal); dlg && !typed) {
                typed = true;
                dlg->Control<QLineEdit>("FullNameEng")->setText(QString::fromStdString(renamed));
                dlg->Button1->click();
            } else if (dlg) {
                // Refused by a check: the run ends as Cancel.
                dlg->Button2->click();
            }
        });
        player.start(2);
        instrument->EditDlg();
        player.stop();
        EXPECT_TRUE(typed);
        EXPECT_TRUE(boxes.Texts.empty()) << ::testing::PrintToString(boxes.Texts);
        EXPECT_TRUE(shownBoxes.empty()) << ::testing::PrintToString(shownBoxes);

        // The market took the change, and its update came back.
        std::optional<FakeMarket::Request> change;
        ASSERT_TRUE(w.Run([&] {
            for (const FakeMarket::Request& r : w.Market().Requests())
                if (r.Op == 11 && r.ObjType == kInstrumentType && r.Id == id)
                    change = r;
            return change.has_value();
        }, 20)) << "no change request";
        EXPECT_EQ(change->Code, 0);
        EXPECT_EQ(change->Outcome, "changed");
        EXPECT_EQ(FakeText(change->Values, kFullNameEng), renamed);
        EXPECT_TRUE(w.Run([&] {
            auto* group = TItemGroup::Find(instrument->GID());
            auto* shown = group ? dynamic_cast<TInstrument*>(group->FindItem(id)) : nullptr;
            return shown && shown->FullNameEng() == renamed;
        }, 20));
    }
    SetUserDialogs(was);
}

} // namespace

}  // namespace
}  // namespace instr_dlg_demo_test
