#pragma once
#include "session/program_end.h"

#include <vector>

// Records the exit codes the program would have ended with, while it lives.
struct RecordedEnd : TProgramEnd {
    RecordedEnd() { SetProgramEnd(this); }
    ~RecordedEnd() override { SetProgramEnd(nullptr); }
    RecordedEnd(const RecordedEnd&) = delete;
    RecordedEnd& operator=(const RecordedEnd&) = delete;
    void End(int exitCode) override { codes.push_back(exitCode); }
    std::vector<int> codes;
};
