// The pickers of the summary reports and the reports' commands: what is
// asked, what cancels, and what a prepared report prints.
#include "security/ui/summary_commands.h"

#include "core/log/user_dialogs.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "reports/pdf_text.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

namespace summary_reports_test {
namespace {

namespace {

// A named record of a window-type list.
class TNamed : public TItem {
public:
    TNamed(uint32_t id, TItemGroup* group, uint8_t wndType, std::string name)
        : TItem(id, group), Type(wndType), Text(std::move(name))
    {
    }
    uint8_t WndType() override { return Type; }
    // Derived from the window type: a firm record of type 10 answers 1010, a sector of type 2
    // answers 1002.
    int16_t ObjType() override { return 1000 + Type; }
    std::string Name() override { return Text; }
    uint8_t Type;
    std::string Text;
};

// The fixture is itself the installed TUserDialogs, so a message box raised by a picker ends up in
// Boxes and is answered with 1 at once instead of waiting for a user.
class Pickers : public ::testing::Test, public TUserDialogs {
protected:
    void SetUp() override { kept = SetUserDialogs(this); }
    void TearDown() override
    {
        delete firms;
        delete sectors;
        SetUserDialogs(kept);
    }
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Boxes.push_back(text);
        return 1;
    }
    // The pointer is taken by reference, so the first call creates the list and later ones add to
    // it; gid then no longer counts.
    TItem* Add(TItemGroup*& group, uint32_t gid, uint8_t wndType, uint32_t id, const char* name)
    {
        if (!group)
            group = new TItemGroup(gid, wndType, nullptr);
        auto* item = new TNamed(id, group, wndType, name);
        group->Add(item);
        return item;
    }
    // Runs the steps, one per showing of a modal dialog, from its event loop.
    static void Steps(std::vector<std::function<void(QDialog&)>> steps)
    {
        // Must be set up before ShowModal, which blocks: the timer fires inside the dialog's own
        // event loop. At least one step is needed, since the first tick takes the front of the
        // list unchecked.
        auto* timer = new QTimer;
        auto left = std::make_shared<std::vector<std::function<void(QDialog&)>>>(std::move(steps));
        auto busy = std::make_shared<bool>(false);
        QObject::connect(timer, &QTimer::timeout, [timer, left, busy] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (*busy || !dialog || !dialog->isVisible())
                return;
            *busy = true;
            // Connected before the step runs because the step itself closes the dialog. Connected
            // later, the signal would be missed, busy would stay set and the next showing would
            // get no step. The single shot keeps connections from piling up when one dialog is
            // shown again.
            QObject::connect(
                dialog, &QDialog::finished, timer, [busy] { *busy = false; }, Qt::SingleShotConnection);
            auto step = left->front();
            left->erase(left->begin());
            if (left->empty()) {
                // The last step is copied out already, so the timer can stop before it runs.
                // deleteLater puts the deletion off until this handler has returned.
                timer->stop();
                timer->deleteLater();
            }
            step(*dialog);
        });
        timer->start(5);
    }
    static void Ok(QDialog& d) { d.done(1); }
    // The pickers answer 2 for cancel, whereas Qt's own QDialog::Rejected is 0.
    static void Cancel(QDialog& d) { d.done(2); }

    std::vector<std::string> Boxes;
    TItemGroup *firms = nullptr, *sectors = nullptr;

private:
    TUserDialogs* kept = nullptr;
};

} // namespace

TEST_F(Pickers, EmptyListsAnswerCancelWithoutShowingTheForm)
{
    TFirmSecDlg firmSec;
    EXPECT_EQ(firmSec.ShowModal(nullptr, nullptr), 2);
    Add(sectors, 8102, 2, 1, "SEC");
    EXPECT_EQ(firmSec.ShowModal(nullptr, nullptr), 2);
    // Clearing the pointer as well keeps TearDown from deleting the list a second time.
    delete sectors;
    sectors = nullptr;
    TSectorDlg sector;
    EXPECT_EQ(sector.ShowModal(nullptr), 2);
    // Firms are asked about first: the first call lacks both lists and the second lacks just the
    // firms, yet both give the same single box.
    EXPECT_EQ(Boxes, (std::vector<std::string>{"No firms!", "No firms!", "No sectors!"}));
}

TEST_F(Pickers, OkWithOneChoiceMissingAsksAgainAndBothChosenAreKept)
{
    TItem* firm = Add(firms, 8101, 10, 1, "FIRMA");
    Add(firms, 8101, 10, 2, "FIRMB");
    TItem* sector = Add(sectors, 8102, 2, 3, "SEC");
    TFirmSecDlg dlg;
    // The first showing picks a firm and no sector, which brings the box and a second showing.
    // That one picks just the sector, so finding FIRMA in ChosenFirm proves the earlier choice
    // survived.
    Steps({[](QDialog& d) {
               static_cast<TFirmSecDlg&>(d).FListBox->setCurrentRow(0);
               Ok(d);
           },
           [](QDialog& d) {
               static_cast<TFirmSecDlg&>(d).SListBox->setCurrentRow(0);
               Ok(d);
           }});
    EXPECT_EQ(dlg.ShowModal(nullptr, nullptr), 1);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Select a sector, please!"});
    EXPECT_EQ(dlg.ChosenFirm, firm);
    EXPECT_EQ(dlg.ChosenSector, sector);
    QListWidget none;
    EXPECT_THROW(dlg.Item(dlg.Firms, &none), Exception);
}

TEST_F(Pickers, CancelInTheSectorPickerKeepsThePreselectedSectorOrCancelsWithoutOne)
{
    TItem* sector = Add(sectors, 8102, 2, 3, "SEC");
    TSummaryReports reports;
    // The steps deal with the pickers alone; a modal preview would have no step left to close it.
    reports.PreviewShown = false;
    TSectorDlg& dlg = reports.SectorDlg;
    Steps({Cancel});
    EXPECT_EQ(dlg.ShowModal(sector), 2);
    EXPECT_EQ(dlg.ChosenSector, sector);

    // Without a current instrument nothing is preselected; Cancel: no report.
    Steps({[](QDialog& d) {
        EXPECT_EQ(static_cast<TSectorDlg&>(d).SListBox->currentRow(), -1);
        Cancel(d);
    }});
    reports.ShowRepSvodM(nullptr, 0);
    EXPECT_FALSE(reports.SvodMForm.Prepared());
    // Cancel with a preselected sector reports on that sector.
    Steps({Cancel});
    reports.ShowRepSvodM(sector, 1);
    EXPECT_TRUE(reports.SvodMForm.Prepared());

    Steps({Ok});
    TextSettings().LanguageRus = 0;
    // Asked for with LanguageRus at 0, which must still be 0 afterwards: a call that switched the
    // language for its own texts and left it so is caught here.
    reports.ShowRepSvodD(sector, 1);
    EXPECT_EQ(TextSettings().LanguageRus, 0);
    TextSettings().LanguageRus = 1;
    ASSERT_TRUE(reports.SvodDForm.Prepared());
    const QStringList page = reports.SvodDForm.QuickRep1.PageTexts(0);
    EXPECT_TRUE(page.contains("Сводная ведомость по заключенным прямым сделкам"));
    EXPECT_TRUE(page.contains("Итого:"));
}

TEST_F(Pickers, ATraderCertificateUsesTheTradersFirmWithoutOneNothingHappens)
{
    Add(sectors, 8102, 2, 3, "SEC");
    TSummaryReports reports;
    reports.PreviewShown = false;
    Session().CurUserType = 3; // a trader; no firm of the user is known
    // There is a sector but no firm, so going through TFirmSecDlg would add "No firms!" to Boxes.
    // The empty Boxes below shows that it was not asked.
    reports.ShowRepSvidT(nullptr, nullptr);
    EXPECT_FALSE(reports.SvidTForm.Prepared());
    EXPECT_TRUE(Boxes.empty());
    Session().CurUserType = 0;
}

TEST(SummaryReports, InitRefusesAMissingSectorOrFirmAndTheNumbersComeFromTheCode)
{
    TSvodMForm svodM;
    TSvodDForm svodD;
    TSvidTForm svidT;
    TSvidDForm svidD;
    const struct {
        std::function<void()> Init;
        const char* Text;
    } cases[] = {
        {[&] { svodM.Init(nullptr, 0); }, "NULL ASector in TSvodMForm::Init()"},
        {[&] { svodD.Init(nullptr, 1); }, "NULL ASector in TSvodDForm::Init()"},
        {[&] { svidT.Init(nullptr, nullptr); }, "NULL AFirm in TSvidTForm::Init()"},
        {[&] { svidD.Init(nullptr, nullptr); }, "NULL AFirm in TSvidDForm::Init()"},
    };
    for (const auto& c : cases) {
        try {
            c.Init();
            ADD_FAILURE() << c.Text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Text);
        }
    }
    // A code of 13 characters gives its fifth to seventh, here 567. One character fewer gives
    // RegNumber nothing, while CertNumber returns the short code 1234 whole.
    EXPECT_EQ(RegNumber("1234567890123"), "567");
    EXPECT_EQ(RegNumber("123456789012"), "");
    EXPECT_EQ(CertNumber("1234"), "1234");
    EXPECT_EQ(CertNumber("1234567890123"), "567");
}

}  // namespace
}  // namespace summary_reports_test
