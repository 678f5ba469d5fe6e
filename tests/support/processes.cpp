/*
 * Collects a started program's result once: Wait reaps the process and reads back the output and
 * error files the child wrote.
 */
#include "support/processes.h"

#include "support/temp_folder.h"

namespace testsupport {

StartedProgram::~StartedProgram()
{
    Wait();
}

ProgramRun StartedProgram::Wait()
{
    ProgramRun run;
    if (process == -1)
        return run;
    run.started = true;
    run.status = WaitForExit();
    // Cleared before the files are read, so a later Wait, including the destructor's, returns a
    // run with started false and never waits twice.
    process = -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

ProgramRun RunProgram(const std::string& scratch, const std::string& program, const std::vector<std::string>& args,
                      std::string_view input, const std::vector<std::string>& environment,
                      const std::string& workingFolder)
{
    return StartedProgram(scratch, program, args, input, environment, workingFolder).Wait();
}

} // namespace testsupport
