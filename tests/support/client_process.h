#pragma once
// The workstation program, headless, driven through its test drive
// (VELT_TEST_DRIVE): its own data folder (LOCALAPPDATA) and run folder
// (XDG_RUNTIME_DIR) under a root the test owns, its report lines, and the
// commands of the drive with the lines that answer them.
#include "support/wait_for.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

class TClientProcess {
public:
    explicit TClientProcess(const std::string& root)
        : Data(root), Run(root + "/run"), Ini(root + "/Ardenvo/VELT.ini")
    {
        std::filesystem::create_directories(root + "/Ardenvo");
        std::filesystem::create_directories(Run);
        std::filesystem::permissions(Run, std::filesystem::perms::owner_all);
    }
    ~TClientProcess()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(5000);
        }
    }

    // Plain TCP, the time asked for every second; `more` is added as it stands.
    void WriteIni(const std::string& more = {}) const
    {
        std::ofstream(Ini, std::ios::binary) << "[System]\r\nSSLSession=0\r\n" << more;
    }

    bool Start(uint16_t port, const std::string& user, const std::string& password)
    {
        text.clear();
        asked = 0;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LOCALAPPDATA", QString::fromStdString(Data));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(Run));
        env.insert("VELT_TEST_DRIVE", QString::fromStdString(user + ":" + password));
        Process.setProcessEnvironment(env);
        Process.start(VELT_CLIENT_PATH, {"-h:127.0.0.1", QString("/P%1").arg(port)});
        return Process.waitForStarted();
    }

    std::vector<std::string> Lines()
    {
        text += Process.readAllStandardOutput().toStdString();
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        if (!text.empty() && text.back() != '\n' && !lines.empty())
            lines.pop_back(); // not ended yet
        return lines;
    }

    int Count(const std::string& start)
    {
        const auto lines = Lines();
        return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }

    // Waits for the first line starting so after the lines already answered;
    // false at once when the program has ended.
    bool WaitLine(const std::string& start, int ms = 20000)
    {
        bool found = false;
        WaitFor([&] { return (found = !Next(start).empty()) || Process.state() == QProcess::NotRunning; }, ms);
        return found || !Next(start).empty();
    }

    // Sends a command and gives the lines that answer it: those after the
    // last answer that start with `collect`, up to the first that starts
    // with `last` (kept as the final line).  Empty when none came in time
    // or the program ended first.
    std::vector<std::string> Ask(const std::string& command, const std::string& last,
                                 const std::string& collect = "\x01")
    {
        Process.write((command + "\n").c_str());
        std::vector<std::string> answer;
        WaitFor([&] {
            answer.clear();
            const auto lines = Lines();
            for (size_t i = asked; i < lines.size(); ++i) {
                if (lines[i].rfind(last, 0) == 0) {
                    answer.push_back(lines[i]);
                    asked = i + 1;
                    return true;
                }
                if (lines[i].rfind(collect, 0) == 0)
                    answer.push_back(lines[i]);
            }
            return Process.state() == QProcess::NotRunning;
        });
        if (answer.empty() || answer.back().rfind(last, 0) != 0)
            answer.clear();
        return answer;
    }
    std::string Ask1(const std::string& command)
    {
        const std::string word = command.substr(0, command.find(' '));
        const auto answer = Ask(command, word);
        return answer.empty() ? std::string() : answer.back();
    }

    // Closes the main window (the drive answers the exit question) and waits
    // for the end.  An unclean end shows the program's error output: a
    // sanitizer's report (a leak at the end, say) is there.
    bool Close()
    {
        Process.write("close\n");
        const bool clean = Process.waitForFinished(20000) && Process.exitStatus() == QProcess::NormalExit
                           && Process.exitCode() == 0;
        if (!clean)
            std::cerr << Process.readAllStandardError().toStdString();
        return clean;
    }

    const std::string Data, Run, Ini;
    QProcess Process;

private:
    std::string Next(const std::string& start)
    {
        const auto lines = Lines();
        for (size_t i = asked; i < lines.size(); ++i)
            if (lines[i].rfind(start, 0) == 0) {
                asked = i + 1;
                return lines[i];
            }
        return {};
    }

    std::string text;
    size_t asked = 0; // lines before this one have answered something
};
