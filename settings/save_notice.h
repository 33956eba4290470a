#pragma once
// What the user and the system log hear of the settings file's saves: a
// save the file does not take (a full disk, say) is told once, in the log
// and in a box handed to the user interface; the saves after it, failing
// too, are not told again until one has succeeded.
#include "platform/ini_file.h"

class TSettingsSaveNotice : public TIniWriteObserver {
public:
    void Written(const std::filesystem::path& file) override;
    void WriteFailed(const std::filesystem::path& file, const std::string& reason) override;

    bool Failing() const { return failing; }

private:
    bool failing = false;
};
