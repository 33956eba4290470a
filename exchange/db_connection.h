#pragma once
// The database an export alias reaches.  An alias is an identifier that
// selects a configured connection, never a connection text: without a
// profile in the settings it names the embedded SQLite database
// "<ALIAS>.db" in the data folder, whose schemas are the attached files
// "<ALIAS>.<SCHEMA>.db"; a profile (section "Database <ALIAS>" of the
// settings file, Driver=QPSQL with Host, Port, Database and User) names a
// PostgreSQL server.  No password is stored: PostgreSQL's own password file
// is used, else the user is asked.
#include "exchange/db_tables.h"

#include <QSqlDatabase>
#include <QString>

#include <string>

class TIniFile;

// Asks the user for a database password.  The user-interface layer installs
// a prompt (SetDbLoginHost); the base is a program without a screen, which
// has no one to ask.
class TDbLoginHost {
public:
    virtual ~TDbLoginHost() = default;
    // False when the user gave none.
    virtual bool AskPassword(const std::string& /*alias*/, const std::string& /*user*/,
                             std::string& /*password*/)
    {
        return false;
    }
};
// Installs the host (none restores the base); the caller keeps it alive.
TDbLoginHost* SetDbLoginHost(TDbLoginHost* host);
TDbLoginHost& DbLoginHost();

struct TDbProfile {
    TDbDriver Driver = TDbDriver::SQLite;
    std::string File;        // SQLite: the database file; schemas lie beside it
    std::string Host = "127.0.0.1";
    int Port = 5432;
    std::string Database, User;
};

// The profile of the alias (an identifier already checked).
TDbProfile DbProfile(TIniFile& settings, const std::string& alias, const std::string& dataFolder);
// The settings section of an alias's profile.
std::string DbProfileSection(const std::string& alias);

// One open connection, closed and removed when destroyed.  Failures raise
// Exception with the database's message.
class TDbConnection {
public:
    TDbConnection(const TDbProfile& profile, const std::string& alias);
    ~TDbConnection();
    TDbConnection(const TDbConnection&) = delete;
    TDbConnection& operator=(const TDbConnection&) = delete;

    QSqlDatabase Db() const;
    TDbDriver Driver() const { return FProfile.Driver; }
    // SQLite: attaches the schemas' files and creates the tables they lack.
    // A PostgreSQL server's schemas are the back office's: nothing is made.
    void UseSchemas(const std::string& mainSchema, const std::string& archiveSchema);

private:
    void Attach(const std::string& schema);

    TDbProfile FProfile;
    QString FName;
};
