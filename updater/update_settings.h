#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// The updater's settings file, section "Settings".
struct UpdateSettings {
    std::string MainIP = "192.0.2.1";
    std::string ReserveIP = "192.0.2.2";
    uint16_t Port = 1531;
    // The most megabytes one update may bring, all its files together
    // ("MaxUpdateMB").
    int32_t MaxUpdateMB = 1024;
};

inline constexpr char kUpdateSettingsFile[] = "VELT_update.ini";

// Windows INI rules: sections and keys in any letter case, values trimmed and
// taken to the line end.  A missing file or key keeps the default; a "Port"
// that is no 32-bit whole number gives 1531, otherwise its low 16 bits count;
// a "MaxUpdateMB" that is no positive whole number keeps 1024.
UpdateSettings ReadUpdateSettings(const std::filesystem::path& file);
