#include "core/logs/log_msg.h"

#include "platform/host_slot.h"

#include "core/log/syslog.h"
#include "core/model/session_values.h"

#include <algorithm>

namespace {
THostSlot<TEventSink> eventSink;
} // namespace

TEventSink* SetEventSink(TEventSink* sink) { return eventSink.Install(sink); }

// ---- TLogMsg ---------------------------------------------------------------------

TLogMsg::TLogMsg()
{
    AddField(&ActingUser);
    AddField(&Action);
}

void TLogMsg::AddField(TLogField* field)
{
    const auto at = std::find_if(Fields.begin(), Fields.end(), [&](const TLogField* f) {
        return f->FieldCode() >= field->FieldCode();
    });
    Fields.insert(at, field);
}

void TLogMsg::RemoveField(TLogField* field) { std::erase(Fields, field); }

void TLogMsg::SetUser() { ActingUser.Value = Session().CurUserNick; }

std::string TLogMsg::Text() const
{
    std::string text;
    for (const TLogField* f : Fields)
        f->AddText(text);
    return text + ")";
}

std::string TLogMsg::Code() const
{
    std::string code;
    for (const TLogField* f : Fields)
        f->AddCode(code);
    return code;
}

void TLogMsg::Write()
{
    SysLog(std::string(Mark) + Text());
    if (eventSink.Get())
        eventSink.Get()->AddEvent(":" + std::to_string(TypeCode()) + Code());
}

void TLogMsg::ParseFields(std::string_view cursor)
{
    for (TLogField* f : Fields)
        f->Parse(cursor);
}

std::unique_ptr<TLogMsg> TLogMsg::Create(int typeCode)
{
    switch (typeCode) {
    case 1: return std::make_unique<TCrtTrdOrdLogMsg>();
    case 2: return std::make_unique<TCrtLimOrdLogMsg>();
    case 3: return std::make_unique<TRmvLimOrdLogMsg>();
    case 4: return std::make_unique<TCrtDirOrdLogMsg>();
    case 5: return std::make_unique<TRmvDirOrdLogMsg>();
    case 6: return std::make_unique<TAcptDirOrdLogMsg>();
    case 7: return std::make_unique<TDclnDirOrdLogMsg>();
    case 8: return std::make_unique<TCrtRepOrdLogMsg>();
    case 9: return std::make_unique<TRmvRepOrdLogMsg>();
    case 10: return std::make_unique<TAcptRepOrdLogMsg>();
    case 11: return std::make_unique<TDclnRepOrdLogMsg>();
    case 12: return std::make_unique<TCnfTrdDealLogMsg>();
    case 13: return std::make_unique<TRjtTrdDealLogMsg>();
    case 14: return std::make_unique<TCnfDirDealLogMsg>();
    case 15: return std::make_unique<TRjtDirDealLogMsg>();
    case 16: return std::make_unique<TCnfRepDealLogMsg>();
    case 17: return std::make_unique<TRjtRepDealLogMsg>();
    case 18: return std::make_unique<TExecRepInfoLogMsg>();
    case 19: return std::make_unique<TDenyRepInfoLogMsg>();
    case 20: return std::make_unique<TErrLogMsg>();
    case 21: return std::make_unique<TSysLogMsg>();
    default: return nullptr;
    }
}

std::unique_ptr<TLogMsg> TLogMsg::Parse(std::string_view coded)
{
    // The type code is the leading digits of the first token; none gives 0.
    const std::string_view first = LogToken(coded);
    int typeCode = 0;
    for (size_t i = 0; i < first.size() && first[i] >= '0' && first[i] <= '9' && typeCode < 100; ++i)
        typeCode = typeCode * 10 + (first[i] - '0');
    std::unique_ptr<TLogMsg> msg = Create(typeCode);
    if (msg)
        msg->ParseFields(coded);
    return msg;
}

// ---- abstract bases ----------------------------------------------------------------

TActionLogMsg::TActionLogMsg()
{
    AddField(&Direction);
    AddField(&Instrument);
    AddField(&Quantity);
}

void TActionLogMsg::Set(int8_t direction, const std::string& instrument, const std::string& quantity)
{
    SetUser();
    Direction.Value = direction;
    Instrument.Value = instrument;
    Quantity.Value = quantity;
}

TTrdDealLogMsg::TTrdDealLogMsg()
{
    AddField(&SerNum);
    AddField(&Account);
    AddField(&Price);
}

void TTrdDealLogMsg::Set(const std::string& serNum, int8_t direction, const std::string& instrument,
                         const std::string& account, const std::string& quantity,
                         const std::string& price)
{
    TActionLogMsg::Set(direction, instrument, quantity);
    SerNum.Value = serNum;
    Account.Value = account;
    Price.Value = price;
}

TDirDealLogMsg::TDirDealLogMsg()
{
    AddField(&FirmWith);
    AddField(&UserFrom);
}

void TDirDealLogMsg::Set(const std::string& serNum, int8_t direction, const std::string& instrument,
                         const std::string& account, const std::string& quantity,
                         const std::string& price, const std::string& firm,
                         const std::string& userFrom)
{
    TTrdDealLogMsg::Set(serNum, direction, instrument, account, quantity, price);
    FirmWith.Value = firm;
    UserFrom.Value = userFrom;
}

TRepDealLogMsg::TRepDealLogMsg()
{
    AddField(&CloseDate);
    AddField(&ClosePrice);
}

void TRepDealLogMsg::Set(const std::string& serNum, int8_t direction, const std::string& instrument,
                         const std::string& account, const std::string& quantity,
                         const std::string& price, const std::string& firm,
                         const std::string& userFrom, TDate1 closeDate,
                         const std::string& closePrice)
{
    TDirDealLogMsg::Set(serNum, direction, instrument, account, quantity, price, firm, userFrom);
    CloseDate.Value = closeDate;
    ClosePrice.Value = closePrice;
}

TRepInfoLogMsg::TRepInfoLogMsg()
{
    AddField(&Account);
    AddField(&Price);
    AddField(&FirmWith);
    AddField(&CloseDate);
    AddField(&ClosePrice);
}

void TRepInfoLogMsg::Set(int8_t direction, const std::string& instrument, const std::string& account,
                         const std::string& quantity, const std::string& price,
                         const std::string& firm, TDate1 closeDate, const std::string& closePrice)
{
    TActionLogMsg::Set(direction, instrument, quantity);
    Account.Value = account;
    Price.Value = price;
    FirmWith.Value = firm;
    CloseDate.Value = closeDate;
    ClosePrice.Value = closePrice;
}

// ---- order kinds -------------------------------------------------------------------

TCrtTrdOrdLogMsg::TCrtTrdOrdLogMsg()
{
    Action.Value = " creates TrdOrder (";
    AddField(&Account);
}

void TCrtTrdOrdLogMsg::Set(int8_t direction, const std::string& instrument,
                           const std::string& account, const std::string& quantity)
{
    TActionLogMsg::Set(direction, instrument, quantity);
    Account.Value = account;
}

TCrtLimOrdLogMsg::TCrtLimOrdLogMsg()
{
    Action.Value = " creates LimOrder (";
    AddField(&Price);
}

void TCrtLimOrdLogMsg::Set(int8_t direction, const std::string& instrument,
                           const std::string& account, const std::string& quantity,
                           const std::string& price)
{
    TCrtTrdOrdLogMsg::Set(direction, instrument, account, quantity);
    Price.Value = price;
}

TRmvLimOrdLogMsg::TRmvLimOrdLogMsg()
{
    Action.Value = " removes LimOrder (";
    AddField(&SerNum);
}

void TRmvLimOrdLogMsg::Set(const std::string& serNum, int8_t direction,
                           const std::string& instrument, const std::string& account,
                           const std::string& quantity, const std::string& price)
{
    TCrtLimOrdLogMsg::Set(direction, instrument, account, quantity, price);
    SerNum.Value = serNum;
}

TCrtDirOrdLogMsg::TCrtDirOrdLogMsg()
{
    Action.Value = " creates DirOrder (";
    AddField(&FirmWith);
}

void TCrtDirOrdLogMsg::Set(int8_t direction, const std::string& instrument,
                           const std::string& account, const std::string& quantity,
                           const std::string& price, const std::string& firm)
{
    TCrtLimOrdLogMsg::Set(direction, instrument, account, quantity, price);
    FirmWith.Value = firm;
}

TRmvDirOrdLogMsg::TRmvDirOrdLogMsg()
{
    Action.Value = " removes DirOrder (";
    AddField(&SerNum);
    AddField(&UserFrom);
}

void TRmvDirOrdLogMsg::Set(const std::string& serNum, int8_t direction,
                           const std::string& instrument, const std::string& account,
                           const std::string& quantity, const std::string& price,
                           const std::string& firm, const std::string& userFrom)
{
    TCrtDirOrdLogMsg::Set(direction, instrument, account, quantity, price, firm);
    SerNum.Value = serNum;
    UserFrom.Value = userFrom;
}

TAcptDirOrdLogMsg::TAcptDirOrdLogMsg() { Action.Value = " accepts DirOrder ("; }

TDclnDirOrdLogMsg::TDclnDirOrdLogMsg()
{
    Action.Value = " declines DirOrder (";
    RemoveField(&Account);
}

void TDclnDirOrdLogMsg::Set(const std::string& serNum, int8_t direction,
                            const std::string& instrument, const std::string& quantity,
                            const std::string& price, const std::string& firm,
                            const std::string& userFrom)
{
    TRmvDirOrdLogMsg::Set(serNum, direction, instrument, "", quantity, price, firm, userFrom);
}

TCrtRepOrdLogMsg::TCrtRepOrdLogMsg()
{
    Action.Value = " creates RepoOrder (";
    AddField(&CloseDate);
    AddField(&ClosePrice);
}

void TCrtRepOrdLogMsg::Set(int8_t direction, const std::string& instrument,
                           const std::string& account, const std::string& quantity,
                           const std::string& price, const std::string& firm, TDate1 closeDate,
                           const std::string& closePrice)
{
    TCrtDirOrdLogMsg::Set(direction, instrument, account, quantity, price, firm);
    CloseDate.Value = closeDate;
    ClosePrice.Value = closePrice;
}

TRmvRepOrdLogMsg::TRmvRepOrdLogMsg()
{
    Action.Value = " removes RepoOrder (";
    AddField(&SerNum);
    AddField(&UserFrom);
}

void TRmvRepOrdLogMsg::Set(const std::string& serNum, int8_t direction,
                           const std::string& instrument, const std::string& account,
                           const std::string& quantity, const std::string& price,
                           const std::string& firm, const std::string& userFrom,
                           TDate1 closeDate, const std::string& closePrice)
{
    TCrtRepOrdLogMsg::Set(direction, instrument, account, quantity, price, firm, closeDate,
                          closePrice);
    SerNum.Value = serNum;
    UserFrom.Value = userFrom;
}

TAcptRepOrdLogMsg::TAcptRepOrdLogMsg() { Action.Value = " accepts RepOrder ("; }

TDclnRepOrdLogMsg::TDclnRepOrdLogMsg()
{
    Action.Value = " declines RepOrder (";
    RemoveField(&Account);
}

void TDclnRepOrdLogMsg::Set(const std::string& serNum, int8_t direction,
                            const std::string& instrument, const std::string& quantity,
                            const std::string& price, const std::string& firm,
                            const std::string& userFrom, TDate1 closeDate,
                            const std::string& closePrice)
{
    TRmvRepOrdLogMsg::Set(serNum, direction, instrument, "", quantity, price, firm, userFrom,
                          closeDate, closePrice);
}

// ---- deal and repo kinds -------------------------------------------------------------

TCnfTrdDealLogMsg::TCnfTrdDealLogMsg() { Action.Value = " confirms TrdDeal ("; }
TRjtTrdDealLogMsg::TRjtTrdDealLogMsg() { Action.Value = " rejects TrdDeal ("; }
TCnfDirDealLogMsg::TCnfDirDealLogMsg() { Action.Value = " confirms DirDeal ("; }
TRjtDirDealLogMsg::TRjtDirDealLogMsg() { Action.Value = " rejects DirDeal ("; }
TCnfRepDealLogMsg::TCnfRepDealLogMsg() { Action.Value = " confirms RepoDeal ("; }
TRjtRepDealLogMsg::TRjtRepDealLogMsg() { Action.Value = " rejects RepoDeal ("; }
TExecRepInfoLogMsg::TExecRepInfoLogMsg() { Action.Value = " executes RepoTrust ("; }
TDenyRepInfoLogMsg::TDenyRepInfoLogMsg() { Action.Value = " denies RepoTrust ("; }

// ---- error and system-message kinds ----------------------------------------------------

TErrLogMsg::TErrLogMsg()
{
    Action.Value = " receives error msg # ";
    AddField(&ErrCode);
    AddField(&AllText);
}

void TErrLogMsg::Set(int code, const std::string& text)
{
    SetUser();
    ErrCode.Value = std::to_string(code);
    AllText.Value = text;
}

void TErrLogMsg::Write()
{
    if (eventSink.Get())
        eventSink.Get()->AddEvent(":" + std::to_string(TypeCode()) + Code());
}

TSysLogMsg::TSysLogMsg()
{
    Action.Value = " receives system msg (";
    AddField(&AllText);
}

void TSysLogMsg::Set(const std::string& text)
{
    SetUser();
    AllText.Value = text;
}
