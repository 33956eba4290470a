#pragma once
// A throwaway PostgreSQL cluster made ready for the operator's export as the
// back office sets one up: the export's two schemas with their tables, and
// the settings profile that sends the export there.
#include "exchange/db_connection.h"
#include "exchange/db_tables.h"
#include "support/pg_cluster.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

// The cluster's database, opened under the connection name.
inline QSqlDatabase OpenCluster(const TPgCluster& cluster, const QString& connection)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", connection);
    db.setHostName("127.0.0.1");
    db.setPort(cluster.Port());
    db.setDatabaseName(TPgCluster::Database());
    db.setUserName(TPgCluster::User());
    db.open();
    return db;
}

// Makes the export's schemas and their tables; a failure names the statement.
inline ::testing::AssertionResult MakeExportSchemas(QSqlDatabase& db)
{
    QSqlQuery q(db);
    for (const char* schema : {"TS", "ARCTS"}) {
        if (!q.exec(QString("create schema ") + schema))
            return ::testing::AssertionFailure() << q.lastError().text().toStdString();
        for (const std::string& sql : CreateTableStatements(TDbDriver::PostgreSQL, schema))
            if (!q.exec(QString::fromStdString(sql)))
                return ::testing::AssertionFailure() << sql;
    }
    return ::testing::AssertionSuccess();
}

// Adds to the settings file the profile that sends the export to the cluster.
inline void AddExportProfile(const std::string& ini, const TPgCluster& cluster)
{
    std::ofstream(ini, std::ios::binary | std::ios::app)
        << "[" << DbProfileSection("TRADEDB") << "]\r\nDriver=QPSQL\r\nHost=127.0.0.1\r\nPort=" << cluster.Port()
        << "\r\nDatabase=" << TPgCluster::Database() << "\r\nUser=" << TPgCluster::User() << "\r\n";
}
