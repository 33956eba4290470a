#pragma once
#include "core/logs/log_field.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the coded line of a user-action record goes: the events protocol.
// Installed at start-up; until then the coded lines are dropped.
class TEventSink {
public:
    virtual ~TEventSink() = default;
    virtual void AddEvent(const std::string& coded) = 0;
};
// Installs the sink (none to remove it); the caller keeps it alive.
TEventSink* SetEventSink(TEventSink* sink);

// A user-action record: a list of fields kept in ascending field code, shown
// as one line of the system log and coded as one line of the events protocol.
// Built, filled, written and destroyed within one call of its writer.
class TLogMsg {
public:
    TLogMsg();
    TLogMsg(const TLogMsg&) = delete;
    TLogMsg& operator=(const TLogMsg&) = delete;
    virtual ~TLogMsg() = default;

    // What a record's system-log line starts with.
    static constexpr std::string_view Mark = "(!) ";

    virtual int TypeCode() const = 0;
    // "(!) " + Text to the system log, then ":" + type code + Code to the
    // events protocol.
    virtual void Write();

    std::string Text() const;
    std::string Code() const;

    // A record of the kind with empty values, or none outside 1 to 21.
    static std::unique_ptr<TLogMsg> Create(int typeCode);
    // Rebuilds a record from "type code:fields...", or none when the type
    // code is not a kind.
    static std::unique_ptr<TLogMsg> Parse(std::string_view coded);

protected:
    void AddField(TLogField* field);
    void RemoveField(TLogField* field);
    void ParseFields(std::string_view cursor);
    // The acting user: the logged-on user's name.
    void SetUser();

    TLFActingUser ActingUser;
    TLFAction Action;

private:
    std::vector<TLogField*> Fields; // in ascending field code; the record owns them as members
};

// ---- abstract bases ------------------------------------------------------------

class TActionLogMsg : public TLogMsg {
public:
    TActionLogMsg();
    void Set(int8_t direction, const std::string& instrument, const std::string& quantity);

protected:
    TLFDirection Direction;
    TLFInstrument Instrument;
    TLFQuantity Quantity;
};

class TOrderLogMsg : public TActionLogMsg {};

class TTrdDealLogMsg : public TActionLogMsg {
public:
    TTrdDealLogMsg();
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price);

protected:
    TLFSerNum SerNum;
    TLFAccount Account;
    TLFPrice Price;
};

class TDirDealLogMsg : public TTrdDealLogMsg {
public:
    TDirDealLogMsg();
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price,
             const std::string& firm, const std::string& userFrom);

protected:
    TLFFirmWith FirmWith;
    TLFUserFrom UserFrom;
};

class TRepDealLogMsg : public TDirDealLogMsg {
public:
    TRepDealLogMsg();
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price,
             const std::string& firm, const std::string& userFrom, TDate1 closeDate,
             const std::string& closePrice);

protected:
    TLFCloseDate CloseDate;
    TLFClosePrice ClosePrice;
};

class TRepInfoLogMsg : public TActionLogMsg {
public:
    TRepInfoLogMsg();
    void Set(int8_t direction, const std::string& instrument, const std::string& account,
             const std::string& quantity, const std::string& price, const std::string& firm,
             TDate1 closeDate, const std::string& closePrice);

protected:
    TLFAccount Account;
    TLFPrice Price;
    TLFFirmWith FirmWith;
    TLFCloseDate CloseDate;
    TLFClosePrice ClosePrice;
};

// ---- order kinds -----------------------------------------------------------------

class TCrtTrdOrdLogMsg : public TOrderLogMsg {
public:
    TCrtTrdOrdLogMsg();
    int TypeCode() const override { return 1; }
    void Set(int8_t direction, const std::string& instrument, const std::string& account,
             const std::string& quantity);

protected:
    TLFAccount Account;
};

class TCrtLimOrdLogMsg : public TCrtTrdOrdLogMsg {
public:
    TCrtLimOrdLogMsg();
    int TypeCode() const override { return 2; }
    void Set(int8_t direction, const std::string& instrument, const std::string& account,
             const std::string& quantity, const std::string& price);

protected:
    TLFPrice Price;
};

class TRmvLimOrdLogMsg : public TCrtLimOrdLogMsg {
public:
    TRmvLimOrdLogMsg();
    int TypeCode() const override { return 3; }
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price);

protected:
    TLFSerNum SerNum;
};

class TCrtDirOrdLogMsg : public TCrtLimOrdLogMsg {
public:
    TCrtDirOrdLogMsg();
    int TypeCode() const override { return 4; }
    void Set(int8_t direction, const std::string& instrument, const std::string& account,
             const std::string& quantity, const std::string& price, const std::string& firm);

protected:
    TLFFirmWith FirmWith;
};

class TRmvDirOrdLogMsg : public TCrtDirOrdLogMsg {
public:
    TRmvDirOrdLogMsg();
    int TypeCode() const override { return 5; }
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price,
             const std::string& firm, const std::string& userFrom);

protected:
    TLFSerNum SerNum;
    TLFUserFrom UserFrom;
};

class TAcptDirOrdLogMsg : public TRmvDirOrdLogMsg {
public:
    TAcptDirOrdLogMsg();
    int TypeCode() const override { return 6; }
};

// Carries no account.
class TDclnDirOrdLogMsg : public TAcptDirOrdLogMsg {
public:
    TDclnDirOrdLogMsg();
    int TypeCode() const override { return 7; }
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& quantity, const std::string& price, const std::string& firm,
             const std::string& userFrom);
};

class TCrtRepOrdLogMsg : public TCrtDirOrdLogMsg {
public:
    TCrtRepOrdLogMsg();
    int TypeCode() const override { return 8; }
    void Set(int8_t direction, const std::string& instrument, const std::string& account,
             const std::string& quantity, const std::string& price, const std::string& firm,
             TDate1 closeDate, const std::string& closePrice);

protected:
    TLFCloseDate CloseDate;
    TLFClosePrice ClosePrice;
};

class TRmvRepOrdLogMsg : public TCrtRepOrdLogMsg {
public:
    TRmvRepOrdLogMsg();
    int TypeCode() const override { return 9; }
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& account, const std::string& quantity, const std::string& price,
             const std::string& firm, const std::string& userFrom, TDate1 closeDate,
             const std::string& closePrice);

protected:
    TLFSerNum SerNum;
    TLFUserFrom UserFrom;
};

class TAcptRepOrdLogMsg : public TRmvRepOrdLogMsg {
public:
    TAcptRepOrdLogMsg();
    int TypeCode() const override { return 10; }
};

// Carries no account.
class TDclnRepOrdLogMsg : public TAcptRepOrdLogMsg {
public:
    TDclnRepOrdLogMsg();
    int TypeCode() const override { return 11; }
    void Set(const std::string& serNum, int8_t direction, const std::string& instrument,
             const std::string& quantity, const std::string& price, const std::string& firm,
             const std::string& userFrom, TDate1 closeDate, const std::string& closePrice);
};

// ---- deal and repo kinds -----------------------------------------------------------

class TCnfTrdDealLogMsg : public TTrdDealLogMsg {
public:
    TCnfTrdDealLogMsg();
    int TypeCode() const override { return 12; }
};

class TRjtTrdDealLogMsg : public TTrdDealLogMsg {
public:
    TRjtTrdDealLogMsg();
    int TypeCode() const override { return 13; }
};

class TCnfDirDealLogMsg : public TDirDealLogMsg {
public:
    TCnfDirDealLogMsg();
    int TypeCode() const override { return 14; }
};

class TRjtDirDealLogMsg : public TDirDealLogMsg {
public:
    TRjtDirDealLogMsg();
    int TypeCode() const override { return 15; }
};

class TCnfRepDealLogMsg : public TRepDealLogMsg {
public:
    TCnfRepDealLogMsg();
    int TypeCode() const override { return 16; }
};

class TRjtRepDealLogMsg : public TRepDealLogMsg {
public:
    TRjtRepDealLogMsg();
    int TypeCode() const override { return 17; }
};

class TExecRepInfoLogMsg : public TRepInfoLogMsg {
public:
    TExecRepInfoLogMsg();
    int TypeCode() const override { return 18; }
};

class TDenyRepInfoLogMsg : public TRepInfoLogMsg {
public:
    TDenyRepInfoLogMsg();
    int TypeCode() const override { return 19; }
};

// ---- error and system-message kinds -------------------------------------------------

class TErrLogMsg : public TLogMsg {
public:
    TErrLogMsg();
    int TypeCode() const override { return 20; }
    void Set(int code, const std::string& text);
    // The error report has already written its own system-log lines: only
    // the events protocol gets a line.
    void Write() override;

protected:
    TLFErrCode ErrCode;
    TLFAllText AllText;
};

class TSysLogMsg : public TLogMsg {
public:
    TSysLogMsg();
    int TypeCode() const override { return 21; }
    void Set(const std::string& text);

protected:
    TLFAllText AllText;
};
