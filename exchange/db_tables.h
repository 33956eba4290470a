#pragma once
// The tables the database export writes: their names, columns and the
// one-character columns whose missing values the fix-ups fill.  The same
// description creates the tables of the embedded database and of test
// databases, so the columns written and the columns made cannot drift.
#include <string>
#include <vector>

// How a column's value is written.
enum class TDbKind {
    Int,    // 32-bit; unsigned IDs and serial numbers keep their bit pattern
    BigInt, // 64-bit: quantities and the deals' price-times-quantity volume
    Float,  // a double
    Flag,   // a one-character text whose code is the flag byte; byte 0 is left unset
    Text,   // the record's text
};

struct TDbColumn {
    const char* Name;
    TDbKind Kind;
};

struct TDbTable {
    const char* Name;
    // The column the existence counts look for: SERIAL (orders) or ID (deals).
    const char* Key;
    std::vector<TDbColumn> Columns;
    // Flag columns whose unset values the pass's fix-ups replace, in order.
    std::vector<const char*> FixUps;
};

// The four removed-order tables, in the order of the passes: limit, repo,
// direct, market.
const std::vector<TDbTable>& OrderTables();
// The main-schema tables of live orders, in the same order; they hold the
// columns of the removed-order table of their kind.
const std::vector<std::string>& LiveOrderTableNames();
// DEAL, DIRECTDEAL, REPODEAL, in the order of the passes.
const std::vector<TDbTable>& DealTables();

// The value the fix-ups give an unset flag: the empty text.  It stands for
// flag byte 0, which neither SQLite nor PostgreSQL stores as a character.
inline constexpr char FlagZeroValue[] = "";

// The SQL type of a column of the kind.
const char* TypeName(TDbKind kind);

// The two kinds of database an alias reaches.
enum class TDbDriver { SQLite, PostgreSQL };

// The schema as it stands in a statement before "." and a table name.  The
// schema is an identifier already checked (ValidSchemaName): PostgreSQL
// takes it bare (folded as the back office's own statements fold it),
// SQLite quoted, as the name of an attached database.
std::string SchemaPrefix(TDbDriver driver, const std::string& schema);

// Statements that create every table of both kinds (orders under their live
// and removed names, deals) in the schema, each only when missing, with an
// index on its key column.
std::vector<std::string> CreateTableStatements(TDbDriver driver, const std::string& schema);

// The text typed as a schema or alias, upper-cased; empty when it is not an
// identifier (a letter or "_", then letters, digits, "_" or "$").
std::string ValidSchemaName(const std::string& typed);
