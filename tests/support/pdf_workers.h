#pragma once
// The PDF workers this test program started that still run (not yet
// reaped ones that are only waiting to be, excepted): their process ids,
// read from /proc.
#include <QDir>
#include <QFile>

#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<int> LivePdfWorkers()
{
    std::vector<int> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (comm) state ppid ...
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const qsizetype open = line.indexOf('(');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (line.mid(open + 1, close - open - 1) == "PdfWorker" && rest.size() > 1 && rest[0] != "Z"
            && rest[1].toInt() == int(::getpid()))
            pids.push_back(pid);
    }
    return pids;
}

// A line of /proc/<pid>/status ("Seccomp:" and the like), without its name.
inline std::string ProcessStatus(int pid, const std::string& field)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray::fromStdString(field + ":")))
            return line.mid(qsizetype(field.size()) + 1).trimmed().toStdString();
    return {};
}
