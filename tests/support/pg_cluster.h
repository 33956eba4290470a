#pragma once
// A throwaway PostgreSQL cluster for the tests: made with initdb in a
// temporary folder (as the unprivileged user "nobody" when the tests run
// as root, since the server refuses to run as root), listening on a free
// port of 127.0.0.1 only, trusting local connections, and stopped and
// removed when the object goes.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

class TPgCluster {
public:
    TPgCluster()
    {
        const std::string bin = BinDir();
        if (bin.empty() || !FDir.isValid())
            return;
        FBin = QString::fromStdString(bin);
        FData = FDir.path() + "/data";
        if (geteuid() == 0) {
            // The folder must belong to the user the server runs as.
            QProcess::execute("chown", {"nobody", FDir.path()});
            QFile::setPermissions(FDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (Run("initdb", {"-D", FData, "-U", "postgres", "--auth=trust", "--no-sync", "-E", "UTF8"}) != 0)
            return;
        // The free port may be taken by another test's cluster between the
        // probe and the start: then again on another one.
        for (int attempt = 0; attempt < 3 && !FStarted; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0))
                return;
            FPort = probe.serverPort();
            probe.close();
            const QString options =
                QString("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off").arg(FPort).arg(FDir.path());
            FStarted = Run("pg_ctl", {"-D", FData, "-o", options, "-l", FDir.path() + "/log", "-w", "start"}) == 0;
        }
        if (!FStarted) {
            QFile log(FDir.path() + "/log");
            if (log.open(QIODevice::ReadOnly))
                fprintf(stderr, "the PostgreSQL server's log:\n%s\n", log.readAll().constData());
        }
    }
    ~TPgCluster()
    {
        if (FStarted)
            Run("pg_ctl", {"-D", FData, "-m", "immediate", "-w", "stop"});
    }
    TPgCluster(const TPgCluster&) = delete;
    TPgCluster& operator=(const TPgCluster&) = delete;

    // Whether the server's programs are installed at all.
    static bool Installed() { return !BinDir().empty(); }
    bool Started() const { return FStarted; }
    int Port() const { return FPort; }
    static const char* User() { return "postgres"; }
    static const char* Database() { return "postgres"; }

private:
    static std::string BinDir()
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb"))
                return (entry.path() / "bin").string();
        return {};
    }
    int Run(const QString& tool, const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        if (geteuid() == 0)
            p.start("runuser", QStringList{"-u", "nobody", "--", FBin + "/" + tool} + args);
        else
            p.start(FBin + "/" + tool, args);
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // A path without blanks, whatever the application's name: the socket
    // folder goes into the server's option text.
    QTemporaryDir FDir{QDir::tempPath() + "/velt-pg-XXXXXX"};
    QString FBin, FData;
    int FPort = 0;
    bool FStarted = false;
};
