#pragma once
// The answer to a direct order another firm addressed to the user's firm,
// apart from its dialog: the checks of the answer as typed, and the answer
// that an outside program asks for through the trading API library.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TDirOrder;

// The fields of the answer a fault points at.
enum class TDirSatField { None, MyDirection, MyPrice, MyQuantity, TrdAcc };

// The offer as shown and the answer as typed.
struct TDirSatEntry {
    int Direction = 0;      // the offer's: 0 buy, 1 sell
    int MyDirection = -1;   // the answer's, -1 none
    std::string Price;      // the offer's price as shown
    std::string MyPrice;
    std::string Quantity;   // the offer's quantity as shown
    std::string MyQuantity;
    bool TrdAccChosen = false;
};

struct TDirSatFault {
    int StrNo = 0;
    TDirSatField Focus = TDirSatField::None;
    bool Select = false;
};

// The answer's texts in their sent form, as the checks rewrote them.
struct TDirSatRewritten {
    std::optional<std::string> MyPrice, MyQuantity;
};

// The checks in their order: the first fault, or none.
std::optional<TDirSatFault> CheckDirSatEntry(const TDirSatEntry& entry, TDirSatRewritten& out);

// An outside program's answer to a direct order.
struct TExternSatisfy {
    int Direction = 0;       // 0 buy, 1 sell
    int32_t Quantity = 0;
    uint8_t Section = 0;     // the depot-account section
    std::string TrdAcc;      // the trade account's code, compared exactly
    double Price = 0;
};

// Its answers.
enum : int32_t {
    kSatisfyNothing = -1,        // the user may not use the library: nothing reported
    kSatisfySent = 0,
    kSatisfyNotLoggedOn = 1000,  // the server's "no rights to perform the operation"
    kSatisfyNoTrdAcc = 1700,
    kSatisfyBadDirection = 1713,
    kSatisfyBadPrice = 1714,
    kSatisfyBadQuantity = 1715,
    kSatisfyNoInstrument = 2000,
};

// Sends the answer made with the records.  The base is a workstation
// without the letter layer: nothing goes out.
class TExternSatisfyHost {
public:
    virtual ~TExternSatisfyHost() = default;
    // Sends the create request of the answer and keeps the record while the
    // request may refer to it; false when nothing went out.
    virtual bool SendSatisfyCreate(std::unique_ptr<TDirOrder> answer);
};
// Installs the host (none restores the base); returns the one before.
TExternSatisfyHost* SetExternSatisfyHost(TExternSatisfyHost* host);
TExternSatisfyHost& ExternSatisfyHost();

// The answer to the offer: a new direct order of the instrument's order
// group that mirrors the offer (Satisfy), at the offer's price as shown, on
// the trade account and the depot-account section given.  Every field it
// sends is set here, none comes from a dialog.
std::unique_ptr<TDirOrder> MakeSatisfyAnswer(TDirOrder& offer, double shownPrice, uint32_t trdAccId,
                                             uint8_t section);

// Answers the offer as the request asks, checked as the answer dialog
// checks it; the status to report under the offer's number.
int32_t PutExternSatisfy(TDirOrder& offer, const TExternSatisfy& request);
