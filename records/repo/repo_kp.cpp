/*
 * Shows the payment that a repo revaluation calls for and lets the user move it to its next state.
 * After each read, ReadFrom works out from the state, the dues and the user's firm whether that
 * firm is asked to act, and leaves the answer on the owning TRepoInfo. CmdText combines the same
 * inputs with the user's role to choose the command texts. DoCommand sends a copy of the record
 * that carries the new state.
 */
#include "records/repo/repo_kp.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "platform/codepage.h"
#include "records/repo/repo_info.h"
#include "records/users/user.h"
#include "session/request.h"

// DoCommand writes this just before it sends the request and does not reset it afterwards.
uint8_t PendingKPState = 0;

namespace {

constexpr uint32_t kRepoKpAll = 0xFFFFFFFFu;
constexpr uint8_t kObligationsType = 22;

bool RepoKpIsStaff() { return IsRootOrOperUser() || IsConfUser(); }

// The firm of the logged-on user's own record; 0, no firm, without one.
uint32_t UserRecordFirm()
{
    const TUser* user = CurUser();
    // 0 differs from the firm of any side that has one, so a user without a record counts there as
    // neither buyer nor seller.
    return user ? user->FirmID() : 0;
}

} // namespace

TRepoKP::TRepoKP(TOpList* list) : TItem(list) {}

TRepoKP::TRepoKP(uint32_t id, TItemGroup* group) : TItem(id, group) {}

void TRepoKP::SetupOptions()
{
    // The base adds its options first, which is why the numbering here starts at 2. State is the
    // one field marked kSent, and the one that DoCommand changes.
    TItem::SetupOptions();
    AddOption(new TFix4Option(&TRepoKP::MarketPrice, 10, kKept));    // 2
    AddOption(new TFix4Option(&TRepoKP::Revaluation, 10, kKept));    // 3
    AddOption(new TIntOption(&TRepoKP::Date, 10, kKept));            // 4
    AddOption(new TFix4Option(&TRepoKP::BuyerDue, 10, kKept));       // 5
    AddOption(new TFix4Option(&TRepoKP::BuyerPaid, 10, kKept));      // 6
    AddOption(new TFix4Option(&TRepoKP::BuyerPercent, 10, kKept));   // 7
    AddOption(new TFix4Option(&TRepoKP::SellerDue, 10, kKept));      // 8
    AddOption(new TFix4Option(&TRepoKP::SellerPaid, 10, kKept));     // 9
    AddOption(new TFix4Option(&TRepoKP::SellerPercent, 10, kKept));  // 10
    AddOption(new TCharOption(&TRepoKP::State, 15, kSent));  // 11
    AddOption(new TFix4Option(&TRepoKP::Extra, 10, kKept));          // 12
}

void TRepoKP::SetupColumns()
{
    AddColumn(new TDateColumn(70, kRepoKpAll, &Date));
    AddColumn(new TFix4Column(143, kRepoKpAll, this, &Revaluation));
    AddColumn(new TFix4Column(221, kRepoKpAll, this, &MarketPrice));
    // The column takes a signed byte while State is unsigned; the states used here, 0 to 8, read
    // the same either way.
    AddColumn(new TRepoKPStateColumn(reinterpret_cast<const int8_t*>(&State), kRepoKpAll));
    AddColumn(new TFix2Column(141, kRepoKpAll, &BuyerDue));
    AddColumn(new TFix2Column(142, kRepoKpAll, &SellerDue));
    AddColumn(new TFix2Column(144, kRepoKpAll, &BuyerPaid));
    AddColumn(new TFix2Column(145, kRepoKpAll, &SellerPaid));
    AddColumn(new TFix2Column(146, kRepoKpAll, &BuyerPercent));
    AddColumn(new TFix2Column(147, kRepoKpAll, &SellerPercent));
}

// Null when no owner of that window type is found or when it is not a TRepoInfo, so callers test
// the result.
TRepoInfo* TRepoKP::Owner() { return dynamic_cast<TRepoInfo*>(FindOwner(kObligationsType)); }

void TRepoKP::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The fields must be filled first, since NeedsAttention judges by the State and the dues just
    // read.
    TItem::ReadFrom(letter, flag);
    // The payment read last decides.
    if (TRepoInfo* owner = Owner())
        owner->SetAttention(NeedsAttention());
}

bool TRepoKP::NeedsAttention()
{
    TRepoInfo* owner = Owner();
    if (!owner)
        return false;
    // A firm on both sides is both here, so it never needs to act.
    const uint32_t firm = UserRecordFirm();
    // A firm on neither side sets both flags, so in states 0 and 2 a single nonzero due is enough.
    // A firm on one side sets one flag, and then one due decides: for the seller's firm, BuyerDue
    // in state 0 and SellerDue in state 2.
    const bool notBuyer = firm != owner->BuyFirm();
    const bool notSeller = firm != owner->SellFirm();
    const bool buyerDue = BuyerDue != 0;
    const bool sellerDue = SellerDue != 0;
    if (State == 0)
        return (notBuyer && buyerDue) || (notSeller && sellerDue);
    if (State == 2)
        return (notBuyer && sellerDue) || (notSeller && buyerDue);
    return false;
}

std::string TRepoKP::CmdText(int command)
{
    TRepoInfo* owner = Owner();
    if (!owner)
        return {};
    // A firm on both sides is offered the commands as if it were neither.
    const uint32_t firm = UserRecordFirm();
    // Without this, a firm on both sides would have both flags false, and every text that depends
    // on a side would stay empty.
    const bool both = firm == owner->BuyFirm() && firm == owner->SellFirm();
    const bool notBuyer = both || firm != owner->BuyFirm();
    const bool notSeller = both || firm != owner->SellFirm();
    const bool buyerDue = BuyerDue != 0;
    const bool sellerDue = SellerDue != 0;
    // For the seller's firm notBuyer alone is true: in state 0 a nonzero SellerDue gives commands
    // 1 and 5 their texts, and in state 2 a nonzero BuyerDue does so for 2 and 4.
    const bool demand = State == 0 && ((notBuyer && sellerDue) || (notSeller && buyerDue));
    const bool pay = State == 2 && ((notBuyer && buyerDue) || (notSeller && sellerDue));
    const bool confirm = State == 3 && RepoKpIsStaff();
    switch (command) {
    case 1: return demand ? W1251("Требовать КП") : std::string();
    case 2: return pay ? W1251("Оплатить") : std::string();
    case 3: return confirm ? W1251("Подтвердить оплату") : std::string();
    case 4: return pay || confirm ? W1251("Отказаться от оплаты") : std::string();
    case 5: return demand ? W1251("Не Требовать КП") : std::string();
    case 6:
        // Root and operator users get this text in state 5 whatever the sides and dues are.
        return State == 5 && ((notBuyer && buyerDue) || (notSeller && sellerDue) || IsRootOrOperUser())
                   ? W1251("Отправить на повторный расчет")
                   : std::string();
    default: return {};
    }
}

void TRepoKP::DoCommand(int command)
{
    // Indexed by command: 1 gives state 2, 2 gives 3, 3 gives 4, 5 gives 8 and 6 gives 4. Slot 0
    // is kept out by the range check, and slot 4 is not read because a refusal picks its state by
    // role, 7 for staff and 6 for others.
    static const uint8_t next[] = {0, 2, 3, 4, 0, 8, 4};
    if (command < 1 || command > 6)
        return;
    PendingKPState = command == 4 ? (RepoKpIsStaff() ? 7 : 6) : next[command];
    // The state alone changes.
    std::unique_ptr<TItem> changed = Copy();
    // Changing the copy leaves this record's own State as it was. The request gets both records,
    // and the copy is destroyed on return.
    static_cast<TRepoKP&>(*changed).State = PendingKPState;
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}
