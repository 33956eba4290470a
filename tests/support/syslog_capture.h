#pragma once
#include "core/log/syslog.h"

#include <string>
#include <vector>

// Collects the system-log lines while it lives; the receiver installed
// before comes back when it goes.
class SysLogCapture : public TSysLogSink {
public:
    SysLogCapture() : previous_(SetSysLogSink(this)) {}
    ~SysLogCapture() override { SetSysLogSink(previous_); }
    SysLogCapture(const SysLogCapture&) = delete;
    SysLogCapture& operator=(const SysLogCapture&) = delete;

    void Write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;

private:
    TSysLogSink* previous_;
};
