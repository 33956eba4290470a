#pragma once
#include "core/values/date_time.h"

#include <cstdint>
#include <string>
#include <string_view>

// One value of a user-action record.  A field knows its code (which fixes its
// place in every record), its display text and its coded form, and reads its
// value back from a coded line.
class TLogField {
public:
    virtual ~TLogField() = default;
    virtual int FieldCode() const = 0;
    virtual void AddText(std::string& text) const = 0;
    virtual void AddCode(std::string& code) const = 0;
    // Reads the value at the cursor and moves the cursor past it; never
    // beyond the end of the line.
    virtual void Parse(std::string_view& cursor) = 0;
};

// The next token of a coded line: the characters up to the next ":" or the
// end; the cursor moves past the ":" when there is one.  Empty at the end.
std::string_view LogToken(std::string_view& cursor);

// A field whose value is a text, coded as ":" + value and read back as one
// token.  The display text puts Before and After around the value.
class TStrLogField : public TLogField {
public:
    void AddText(std::string& text) const override;
    void AddCode(std::string& code) const override;
    void Parse(std::string_view& cursor) override;

    std::string Value;

protected:
    virtual const char* Before() const { return ""; }
    virtual const char* After() const { return ""; }
};

class TLFActingUser : public TStrLogField {
public:
    int FieldCode() const override { return 1; }
protected:
    const char* Before() const override { return "User "; }
};

// The kind's action text; neither coded nor read back.
class TLFAction : public TLogField {
public:
    int FieldCode() const override { return 2; }
    void AddText(std::string& text) const override { text += Value; }
    void AddCode(std::string&) const override {}
    void Parse(std::string_view&) override {}

    const char* Value = "";
};

class TLFSerNum : public TStrLogField {
public:
    int FieldCode() const override { return 11; }
protected:
    const char* Before() const override { return "sn: "; }
    const char* After() const override { return " - "; }
};

// 0 buys; any other value sells.
class TLFDirection : public TLogField {
public:
    int FieldCode() const override { return 12; }
    void AddText(std::string& text) const override;
    void AddCode(std::string& code) const override;
    void Parse(std::string_view& cursor) override;

    int8_t Value = 0;
};

class TLFInstrument : public TStrLogField {
public:
    int FieldCode() const override { return 13; }
};

class TLFAccount : public TStrLogField {
public:
    int FieldCode() const override { return 14; }
protected:
    const char* Before() const override { return ", '"; }
    const char* After() const override { return "'"; }
};

class TLFQuantity : public TStrLogField {
public:
    int FieldCode() const override { return 15; }
protected:
    const char* Before() const override { return ", "; }
};

class TLFPrice : public TStrLogField {
public:
    int FieldCode() const override { return 16; }
protected:
    const char* Before() const override { return ", "; }
};

class TLFFirmWith : public TStrLogField {
public:
    int FieldCode() const override { return 17; }
protected:
    const char* Before() const override { return " with "; }
};

class TLFUserFrom : public TStrLogField {
public:
    int FieldCode() const override { return 18; }
protected:
    const char* Before() const override { return ", "; }
};

// Shown "dd/mm/yyyy", coded "ddmmyy"; an empty date codes as six zeros.
class TLFCloseDate : public TLogField {
public:
    int FieldCode() const override { return 19; }
    void AddText(std::string& text) const override;
    void AddCode(std::string& code) const override;
    void Parse(std::string_view& cursor) override;

    TDate1 Value;
};

class TLFClosePrice : public TStrLogField {
public:
    int FieldCode() const override { return 20; }
protected:
    const char* Before() const override { return ", "; }
};

class TLFErrCode : public TStrLogField {
public:
    int FieldCode() const override { return 21; }
protected:
    const char* After() const override { return " ("; }
};

// Free text: always the last field, so it takes the rest of the line, colons
// included.
class TLFAllText : public TStrLogField {
public:
    int FieldCode() const override { return 100; }
    void Parse(std::string_view& cursor) override;
};

// The value of the leading decimal digits of a text (after blanks and an
// optional sign), saturated to 32 bits; 0 when there are none.
int LeadingNumber(std::string_view text);
