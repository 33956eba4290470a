/*
 * Holds the column lists of the export's tables and builds from them the statements that create
 * the tables and their indexes. Each list is a common part followed by the columns of one kind,
 * and its order must match the values that OrderRowValues and DealRowValues produce. Tables are
 * found by pass number, and the live order names run parallel to the removed-order tables. Schema
 * names are joined into the SQL as plain text, so ValidSchemaName has to run on them first.
 */
#include "exchange/db_tables.h"

#include <cctype>

namespace {

using K = TDbKind;

// Common in exchange/db_rows.cpp writes its 20 values in exactly this order.
std::vector<TDbColumn> CommonOrderColumns()
{
    return {{"ID", K::Int},         {"OWNID", K::Int},    {"SERIAL", K::Int},
            {"IDUSER", K::Int},     {"COMMENTFIX", K::Text}, {"IDTRDACC", K::Int},
            {"DIRECT", K::Flag},    {"PRICE", K::Float},  {"VOLUME", K::BigInt},
            {"VOLREST", K::BigInt}, {"STATUS", K::Int},   {"TIME", K::Int},
            {"DATE0", K::Int},      {"FIZID", K::Int},    {"ORDERID", K::Int},
            {"ACCINT", K::Float},   {"VOLCONTR", K::Float}, {"IDTRANSIT", K::Int},
            {"RAZDEL", K::Flag},    {"DOHOD", K::Float}};
}

// The removal columns come last because Removal appends its three values after the kind's own. The
// last column's name is a parameter since DELREPOORDER has IDMODIUSER where the other three tables
// have IDMODUSER.
TDbTable OrderTable(const char* name, std::vector<TDbColumn> own, const char* modUser,
                    std::vector<const char*> fixUps)
{
    TDbTable t{name, "SERIAL", CommonOrderColumns(), std::move(fixUps)};
    t.Columns.insert(t.Columns.end(), own.begin(), own.end());
    t.Columns.push_back({"DELTIME", K::Int});
    t.Columns.push_back({"DELDATE", K::Int});
    t.Columns.push_back({modUser, K::Int});
    return t;
}

// These match the first 35 values of DealRowValues and are the whole of DEAL.
std::vector<TDbColumn> CommonDealColumns()
{
    return {{"ID", K::Int},          {"OWNID", K::Int},       {"IDTRDACC", K::Int},
            {"SERIAL", K::Int},      {"ORDSERIAL", K::Int},   {"ORDID", K::Int},
            {"USERID", K::Int},      {"DIRECT", K::Flag},     {"PRICE", K::Float},
            {"VOLUME", K::BigInt},   {"STATUS", K::Flag},     {"USERNICK", K::Text},
            {"COMISSION", K::Float}, {"TAX", K::Float},       {"TIME", K::Int},
            {"DATE0", K::Int},       {"IDPAIR", K::Int},      {"FIZID", K::Int},
            {"ORDERID", K::Int},     {"ACCINT", K::Float},    {"DOHOD", K::Float},
            {"VOLCONTR", K::Float},  {"SETTLDATE", K::Int},   {"RAZDEL", K::Flag},
            {"DUTYMM", K::Flag},     {"FRANKFURT", K::Flag},  {"SWOP", K::Flag},
            {"OPENPRC", K::Float},   {"OPENVLM", K::Float},   {"CLOSEPRC", K::Float},
            {"CLOSEVLM", K::Float},  {"CDTIME", K::Int},      {"CDDATE", K::Int},
            {"AVERAGEPRC", K::Float}, {"IDTRANSIT", K::Int}};
}

TDbTable DealTable(const char* name, std::vector<TDbColumn> own, std::vector<const char*> fixUps)
{
    TDbTable t{name, "ID", CommonDealColumns(), std::move(fixUps)};
    t.Columns.insert(t.Columns.end(), own.begin(), own.end());
    return t;
}

} // namespace

const std::vector<TDbTable>& OrderTables()
{
    // Built once, on the first call, so the returned reference stays valid afterwards. A flag
    // column is not added to the fix-up list by its kind; it has to be named there, and PERIOD1 is
    // one that is not.
    static const std::vector<TDbTable> tables = {
        OrderTable("DELLIMITORDER",
                   {{"HIDEVOLUME", K::BigInt}, {"QUOTVOLUME", K::BigInt}, {"EXPIRT", K::Int},
                    {"EXPIRD", K::Int}, {"MARKETMAKER", K::Flag}, {"FRANKFURT", K::Flag},
                    {"OPENPRC", K::Float}, {"OPENVLM", K::Float}, {"CLOSEPRC", K::Float},
                    {"CLOSEVLM", K::Float}, {"PERIOD1", K::Flag}},
                   "IDMODUSER", {"DIRECT", "RAZDEL", "MARKETMAKER", "FRANKFURT"}),
        OrderTable("DELREPOORDER",
                   {{"USERFIRMID", K::Int}, {"IDFIRM", K::Int}, {"IDPAIR", K::Int},
                    {"CLOSEPRICE", K::Float}, {"CLOSEDATE", K::Int}, {"CURR", K::Flag},
                    {"KREDINSTR", K::Int}, {"KREDCNT", K::BigInt}, {"K_OBESP", K::Float},
                    {"RISK_LVL", K::Float}, {"REPOTAX", K::Float}, {"CLOSEVOL", K::Float}},
                   "IDMODIUSER", {"DIRECT", "RAZDEL", "CURR"}),
        OrderTable("DELDIRECTORDER",
                   {{"USERFIRMID", K::Int}, {"IDFIRM", K::Int}, {"IDPAIR", K::Int},
                    {"SETTLDATE", K::Int}, {"SETTLPLACE", K::Flag}, {"VDATE", K::Text},
                    {"VPLACE", K::Text}, {"VPROC", K::Float}, {"VDOP", K::Text},
                    {"VAVAL", K::Text}, {"VNOM", K::Text}},
                   "IDMODUSER", {"DIRECT", "RAZDEL", "SETTLPLACE"}),
        OrderTable("DELTRADEORDER",
                   {{"TOTALONL", K::Flag}, {"ONEPRCONL", K::Flag}, {"CLRREST", K::Flag}},
                   "IDMODUSER", {"DIRECT", "RAZDEL", "TOTALONL", "ONEPRCONL", "CLRREST"}),
    };
    return tables;
}

const std::vector<std::string>& LiveOrderTableNames()
{
    // Entry i must be the same kind as OrderTables()[i]: CreateTableStatements pairs them by
    // index, so a swap would give a table another kind's columns.
    static const std::vector<std::string> names = {"LIMITORDER", "REPOORDER", "DIRECTORDER",
                                                   "TRADEORDER"};
    return names;
}

const std::vector<TDbTable>& DealTables()
{
    // FRANKFURT and SWOP are flags that stand in none of these three fix-up lists.
    static const std::vector<TDbTable> tables = {
        DealTable("DEAL", {}, {"DIRECT", "STATUS", "RAZDEL", "DUTYMM"}),
        DealTable("DIRECTDEAL",
                  {{"PARTNAME", K::Text}, {"PARTFIRMNAME", K::Text}, {"SETTLPLACE", K::Flag},
                   {"VDATE", K::Text}, {"VPLACE", K::Text}, {"VPROC", K::Float},
                   {"VDOP", K::Text}, {"VAVAL", K::Text}, {"VNOM", K::Text}},
                  {"DIRECT", "STATUS", "RAZDEL", "DUTYMM", "SETTLPLACE"}),
        DealTable("REPODEAL",
                  {{"PARTNERNAME", K::Text}, {"UFIRMID", K::Int}, {"PFIRMID", K::Int},
                   {"CLOSEPRICE", K::Float}, {"CLOSEDATE", K::Int}, {"ISCLOSE", K::Flag},
                   {"CURR", K::Flag}, {"KREDINSTR", K::Int}, {"KREDCNT", K::BigInt},
                   {"ZOPENPRICE", K::Float}, {"CANCHANGE", K::Flag}, {"OPENPRICE", K::Float},
                   {"OPENDATE", K::Int}, {"K_OBESP", K::Float}, {"RISK_LVL", K::Float},
                   {"REPOTAX", K::Float}, {"CLOSEVOL", K::Float}},
                  {"DIRECT", "STATUS", "RAZDEL", "DUTYMM", "ISCLOSE", "CURR", "CANCHANGE"}),
    };
    return tables;
}

const char* TypeName(TDbKind kind)
{
    switch (kind) {
    case K::Int: return "INTEGER";
    case K::BigInt: return "BIGINT";
    case K::Float: return "DOUBLE PRECISION";
    case K::Flag: return "VARCHAR(1)";
    case K::Text: return "TEXT";
    }
    // The switch has no default label, so a compiler can warn about a new kind without a case;
    // this line serves only values outside the enum.
    return "TEXT";
}

std::string SchemaPrefix(TDbDriver driver, const std::string& schema)
{
    // Schema ARCH stays in double quotes for SQLite and bare for PostgreSQL, which folds it to
    // arch.
    return driver == TDbDriver::SQLite ? "\"" + schema + "\"" : schema;
}

std::vector<std::string> CreateTableStatements(TDbDriver driver, const std::string& schema)
{
    const std::string prefix = SchemaPrefix(driver, schema);
    std::vector<std::string> out;
    // The name is passed apart from the description because a live order table borrows its columns
    // and key from the removed-order table of its kind.
    auto create = [&](const std::string& name, const TDbTable& like) {
        std::string sql = "create table if not exists " + prefix + "." + name + " (";
        for (size_t i = 0; i < like.Columns.size(); ++i) {
            if (i)
                sql += ", ";
            sql += std::string(like.Columns[i].Name) + " " + TypeName(like.Columns[i].Kind);
        }
        out.push_back(sql + ")");
        // SQLite names the index's schema on the index, PostgreSQL puts the
        // index beside its table.
        const std::string index = name + "_" + like.Key;
        // For DEAL in schema ARCH, SQLite gets "ARCH".DEAL_ID on DEAL and PostgreSQL gets DEAL_ID
        // on ARCH.DEAL. SQLite's syntax takes no schema before the table name after "on".
        out.push_back(driver == TDbDriver::SQLite
                          ? "create index if not exists " + prefix + "." + index + " on " + name + " (" +
                                like.Key + ")"
                          : "create index if not exists " + index + " on " + prefix + "." + name + " (" +
                                like.Key + ")");
    };
    // Four order kinds under two names and three deal kinds make 11 tables, so 22 statements; each
    // table comes before its index.
    for (size_t i = 0; i < OrderTables().size(); ++i) {
        create(LiveOrderTableNames()[i], OrderTables()[i]);
        create(OrderTables()[i].Name, OrderTables()[i]);
    }
    for (const TDbTable& t : DealTables())
        create(t.Name, t);
    return out;
}

std::string ValidSchemaName(const std::string& typed)
{
    std::string name;
    // toupper is undefined for negative values other than EOF, so the char is made unsigned first.
    for (char c : typed)
        name += char(std::toupper(static_cast<unsigned char>(c)));
    if (name.empty())
        return {};
    const unsigned char first = static_cast<unsigned char>(name[0]);
    // Digits and "$" may follow but not lead: arch_1 becomes ARCH_1, while 1arch gives an empty
    // result.
    if (!(first == '_' || (first >= 'A' && first <= 'Z')))
        return {};
    // Cyrillic letters, spaces, dots and quotes all fall outside these ranges, so no accepted name
    // can close the quotes SchemaPrefix puts round it.
    for (unsigned char c : name)
        if (!(c == '_' || c == '$' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return {};
    return name;
}
