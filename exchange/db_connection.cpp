/*
 * Turns an export alias into a profile and a profile into an open, uniquely named Qt connection.
 * DbProfile reads the settings, the constructor registers and opens the connection, and the
 * destructor closes and unregisters it. The object keeps only the connection's name and looks the
 * handle up in Qt's registry when needed. For SQLite, UseSchemas must run before an export, whose
 * statements name tables in both schemas.
 */
#include "exchange/db_connection.h"

#include "platform/codepage.h"
#include "platform/exception.h"
#include "platform/host_slot.h"
#include "platform/ini_file.h"
#include "platform/private_file.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Declared before loginHost, which is constructed from it: objects in one source file are
// initialised in order of declaration.
TDbLoginHost baseLoginHost;
THostSlot<TDbLoginHost> loginHost{baseLoginHost};

[[noreturn]] void Fail(const QSqlError& error)
{
    throw Exception(codepage::ToCp1251(error.text()));
}

// Runs one statement with at most one parameter; a default (invalid) QVariant means that there is
// nothing to bind.
void Exec(QSqlDatabase db, const QString& sql, const QVariant& bound = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        Fail(q.lastError());
    if (bound.isValid())
        q.addBindValue(bound);
    if (!q.exec())
        Fail(q.lastError());
}

bool AuthenticationFailed(const QSqlError& error)
{
    // libpq's own words for a refused or missing password.
    const QString text = error.text();
    return text.contains("password", Qt::CaseInsensitive) ||
           text.contains("authentication", Qt::CaseInsensitive);
}

} // namespace

TDbLoginHost* SetDbLoginHost(TDbLoginHost* host) { return loginHost.Install(host); }
TDbLoginHost& DbLoginHost() { return loginHost(); }

std::string DbProfileSection(const std::string& alias) { return "Database " + alias; }

TDbProfile DbProfile(TIniFile& settings, const std::string& alias, const std::string& dataFolder)
{
    TDbProfile p;
    const std::string section = DbProfileSection(alias);
    std::string folder = dataFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // Filled before the driver is looked at, so both kinds of profile carry it: folder "data" and
    // alias "ABC" give "data/ABC.db", an empty folder the relative "ABC.db".
    p.File = folder + alias + ".db";
    // Any other value, or no section at all, leaves the default SQLite driver.
    if (settings.ReadString(section, "Driver", "") != "QPSQL")
        return p;
    p.Driver = TDbDriver::PostgreSQL;
    p.Host = settings.ReadString(section, "Host", p.Host);
    p.Port = settings.ReadInteger(section, "Port", p.Port);
    p.Database = settings.ReadString(section, "Database", alias);
    p.User = settings.ReadString(section, "User", "");
    return p;
}

TDbConnection::TDbConnection(const TDbProfile& profile, const std::string& alias)
    : FProfile(profile)
{
    // Qt's connection names are process-wide, and adding one under a name in use replaces the
    // older connection, hence a fresh number for each object.
    static std::atomic<int> serial{0};
    FName = QString("velt_export_%1").arg(++serial);
    const bool sqlite = profile.Driver == TDbDriver::SQLite;
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", FName);
    if (!db.isValid()) {
        QSqlDatabase::removeDatabase(FName);
        throw Exception("No database driver for " + alias);
    }
    if (sqlite) {
        // The driver opens the file by name and makes it by the umask: it is
        // made (or narrowed) owner-only first, and a link in its place is
        // refused.  The driver's journal files take the database's mode.
        const int fd = OpenPrivateFile(profile.File, O_RDWR | O_CREAT);
        if (fd < 0)
            throw Exception("Cannot open the database file " + profile.File);
        ::close(fd);
        db.setDatabaseName(codepage::FromCp1251(profile.File));
        if (!db.open())
            Fail(db.lastError());
        return;
    }
    db.setHostName(codepage::FromCp1251(profile.Host));
    db.setPort(profile.Port);
    db.setDatabaseName(codepage::FromCp1251(profile.Database));
    db.setUserName(codepage::FromCp1251(profile.User));
    // First without a password: the server's own rules and the user's
    // PostgreSQL password file decide; only then the user is asked.
    if (db.open())
        return;
    // Kept before the second open, which replaces lastError; it is what gets reported when no
    // password is given or the failure was not about one.
    const QSqlError first = db.lastError();
    std::string password;
    if (AuthenticationFailed(first) && loginHost().AskPassword(alias, profile.User, password)) {
        const bool opened = db.open(codepage::FromCp1251(profile.User), codepage::FromCp1251(password));
        // Overwritten before the result is examined, so that both the return and the throw come
        // after it.
        password.assign(password.size(), '\0');
        if (opened)
            return;
        Fail(db.lastError());
    }
    Fail(first);
}

TDbConnection::~TDbConnection()
{
    {
        // The inner block ends this handle's life before removeDatabase, which requires that no
        // copy of the connection is still in use. Handles obtained from Db() must be gone by then
        // too.
        QSqlDatabase db = QSqlDatabase::database(FName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

// With false, the lookup does not try to reopen a closed connection.
QSqlDatabase TDbConnection::Db() const { return QSqlDatabase::database(FName, false); }

void TDbConnection::Attach(const std::string& schema)
{
    QSqlDatabase db = Db();
    QSqlQuery known(db);
    if (!known.exec("pragma database_list"))
        Fail(known.lastError());
    // Column 1 of the list is the schema name. A schema already attached is left alone, so
    // repeated calls, or one name for both schemas, attach it once.
    while (known.next())
        if (known.value(1).toString().compare(QString::fromStdString(schema), Qt::CaseInsensitive) == 0)
            return;
    std::string file = FProfile.File;
    // "data/ABC.db" with schema "MAIN" becomes "data/ABC.MAIN.db".
    if (file.size() > 3 && file.compare(file.size() - 3, 3, ".db") == 0)
        file.resize(file.size() - 3);
    file += "." + schema + ".db";
    // The file name can be bound as a value, but a schema name is an identifier and has to be part
    // of the statement's text.
    Exec(db, QString::fromStdString("attach database ? as " + SchemaPrefix(TDbDriver::SQLite, schema)),
         codepage::FromCp1251(file));
}

void TDbConnection::UseSchemas(const std::string& mainSchema, const std::string& archiveSchema)
{
    if (FProfile.Driver != TDbDriver::SQLite)
        return;
    for (const std::string& schema : {mainSchema, archiveSchema}) {
        Attach(schema);
        for (const std::string& sql : CreateTableStatements(TDbDriver::SQLite, schema))
            Exec(Db(), QString::fromStdString(sql));
    }
}
