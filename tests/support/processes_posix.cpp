/*
 * Starts a program on POSIX with posix_spawn, with its three standard streams on files in the
 * scratch folder. Its environment is this process's, minus any setting the caller supplies anew,
 * plus the caller's settings. WaitForExit reaps it with waitpid.
 */
#include "support/processes.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace testsupport {

StartedProgram::StartedProgram(const std::string& scratch, const std::string& program,
                               const std::vector<std::string>& args, std::string_view input,
                               const std::vector<std::string>& environment, const std::string& workingFolder)
    : outPath(scratch + "out"), errPath(scratch + "err")
{
    // Input goes through a file as well, so the child reads it at its own pace and meets end of
    // file after the last byte.
    const std::string inPath = scratch + "in.run";
    WriteFile(inPath, input);

    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view setting(*entry);
        // The name keeps its '=', so "PATH=" matches only a setting named exactly PATH. An entry
        // without '=' gives npos+1, which is 0: an empty name that every setting matches.
        const std::string_view name = setting.substr(0, setting.find('=') + 1);
        bool overridden = false;
        for (const std::string& own : environment)
            overridden = overridden || own.rfind(name, 0) == 0;
        if (!overridden)
            settings.emplace_back(setting);
    }
    settings.insert(settings.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!workingFolder.empty())
        ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = -1;
    // argv[0] is taken as a path and not searched for in PATH. On failure process stays -1, and
    // Started reports false.
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (error == 0)
        process = pid;
}

int StartedProgram::WaitForExit()
{
    const auto pid = static_cast<pid_t>(process);
    int status = 0;
    pid_t got;
    // Retries a wait cut short by a signal. A child ended by a signal has no exit status and gives
    // -1.
    do
        got = ::waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    return got == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
