#pragma once
// A SoftHSM2 token of the test's own in a temporary folder: its own
// configuration (SOFTHSM2_CONF), its own runtime folder for the token
// library's lock files, never the user's tokens.
#include <QProcess>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class SoftHsmToken {
public:
    // initialise: make a token with the two passwords; else the folder
    // holds no token at all.
    explicit SoftHsmToken(bool initialise = true, const std::string& userPin = "1234",
                          const std::string& soPin = "factory")
    {
        const std::string root = dir.path().toStdString();
        const std::string tokens = root + "/tokens";
        QDir().mkpath(QString::fromStdString(tokens));
        conf = root + "/softhsm2.conf";
        std::ofstream(conf) << "directories.tokendir = " << tokens << "\n"
                            << "objectstore.backend = file\nlog.level = ERROR\n";
        keep("SOFTHSM2_CONF", conf);
        keep("XDG_RUNTIME_DIR", root);
        if (initialise) {
            QProcess util;
            util.start("softhsm2-util", {"--init-token", "--free", "--label", "velt-test", "--so-pin",
                                         QString::fromStdString(soPin), "--pin",
                                         QString::fromStdString(userPin)});
            if (!util.waitForFinished(30000) || util.exitCode() != 0)
                throw std::runtime_error("softhsm2-util failed: " + util.readAllStandardError().toStdString());
        }
    }
    ~SoftHsmToken()
    {
        for (auto& [name, value] : before)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
    }
    SoftHsmToken(const SoftHsmToken&) = delete;
    SoftHsmToken& operator=(const SoftHsmToken&) = delete;

    std::string Folder() const { return dir.path().toStdString() + "/"; }

private:
    void keep(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        before.emplace_back(name, old ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }

    QTemporaryDir dir;
    std::string conf;
    std::vector<std::pair<std::string, std::string>> before;
};
