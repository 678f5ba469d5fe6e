#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct ProgramRun
{
    bool started = false;
    int status = -1; // the exit status; -1 when it did not end by itself
    std::string out;
    std::string err;
};

// Runs a program with the arguments, its standard input the bytes of input, and waits for it.
// It has this process's environment with each "NAME=value" of environment set on top, and runs
// in workingFolder (this process's own when empty). What it writes to its output and error
// streams goes through files in scratch (a folder ending in a separator) and comes back.
ProgramRun RunProgram(const std::string& scratch, const std::string& program, const std::vector<std::string>& args,
                      std::string_view input = {}, const std::vector<std::string>& environment = {},
                      const std::string& workingFolder = {});

// The same, started and left running: Wait collects it (the destructor waits for it too).
class StartedProgram
{
public:
    StartedProgram(const std::string& scratch, const std::string& program, const std::vector<std::string>& args,
                   std::string_view input = {}, const std::vector<std::string>& environment = {},
                   const std::string& workingFolder = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return process != -1; }
    ProgramRun Wait();

private:
    // Waits for the process to end: its exit status, or -1 when it did not end by itself.
    int WaitForExit();

    std::string outPath;
    std::string errPath;
    long long process = -1; // a process id, or on Windows a process handle
};

} // namespace testsupport
