/*
 * Runs the command-line program as a child process for the rebuild tests and reads back what it
 * left. StartCli spawns it with input from /dev/null, output and errors written to files under the
 * scratch prefix, and XDG_DATA_HOME pointed under that prefix. WaitCli collects the result, and
 * RunCli does both steps. RunCliKilledBeforeNameChange forks the program under ptrace and kills it
 * on entry to its n-th call that creates, links, renames, removes or truncates a file. The
 * remaining helpers read the data set through file names or pinned descriptors, and pick lines or
 * a CSV field out of text.
 */
#include "cli_runs.h"

#include "store/data_files.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, copied into each child's settings.
extern char** environ;

namespace processtest {
namespace {

// The command line and environment of a run, made before any fork: between fork and exec the
// child may only make async-signal-safe calls.
struct Launch
{
    // argv and envp point into the strings of words and settings, so those vectors are filled
    // first and must not change afterwards.
    Launch(const std::string& scratch, const std::vector<std::string>& args, bool traced = false)
    {
        words.push_back(TOVANE_CLI);
        words.insert(words.end(), args.begin(), args.end());
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        // Any existing XDG_DATA_HOME is dropped and replaced by one under the scratch prefix, so
        // the child writes only there.
        const std::string home = "XDG_DATA_HOME=";
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, home.c_str(), home.size()) != 0)
                settings.emplace_back(*entry);
        settings.push_back(home + scratch + "data-home");
        // LeakSanitizer traces the process itself at its end, which a traced process refuses.
        if (traced) {
            const char* asan = std::getenv("ASAN_OPTIONS");
            const std::string options = "ASAN_OPTIONS=";
            // An existing ASAN_OPTIONS is kept and detect_leaks=0 is appended to it.
            std::erase_if(settings, [&](const std::string& setting) { return setting.rfind(options, 0) == 0; });
            settings.push_back(options + (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0");
        }
        for (std::string& setting : settings)
            envp.push_back(setting.data());
        envp.push_back(nullptr);
        outPath = scratch + "out";
        errPath = scratch + "err";
    }

    std::vector<std::string> words;
    std::vector<char*> argv;
    std::vector<std::string> settings;
    std::vector<char*> envp;
    std::string outPath;
    std::string errPath;
};

// killed is set only for SIGKILL, and status is -1 whenever the child did not exit normally.
CliRun Ended(const std::string& scratch, int status)
{
    CliRun run;
    run.started = true;
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = testsupport::ReadFile(scratch + "out");
    run.err = testsupport::ReadFile(scratch + "err");
    return run;
}

// open and openat count only with O_CREAT; the flags are argument 1 of open and argument 2 of
// openat, because openat takes a folder descriptor first. The other listed calls always count. The
// #ifdef guards cover calls that some architectures lack.
bool ChangesAName(const __ptrace_syscall_info& call)
{
    const auto nr = static_cast<long>(call.entry.nr);
    switch (nr) {
#ifdef SYS_open
    case SYS_open:
        return (call.entry.args[1] & O_CREAT) != 0;
#endif
    case SYS_openat:
        return (call.entry.args[2] & O_CREAT) != 0;
#ifdef SYS_creat
    case SYS_creat:
#endif
#ifdef SYS_link
    case SYS_link:
#endif
#ifdef SYS_rename
    case SYS_rename:
#endif
#ifdef SYS_renameat
    case SYS_renameat:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
    case SYS_linkat:
    case SYS_renameat2:
    case SYS_unlinkat:
    case SYS_ftruncate:
    case SYS_truncate:
        return true;
    default:
        return false;
    }
}

} // namespace

// The file actions open the three standard descriptors in the child, and the result is -1 when the
// spawn fails.
pid_t StartCli(const std::string& scratch, const std::vector<std::string>& args)
{
    Launch launch(scratch, args);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, launch.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, 2, launch.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so argv[0] must be the program's full path.
    const int error = ::posix_spawn(&pid, launch.argv[0], &actions, nullptr, launch.argv.data(), launch.envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waiting is retried on EINTR; any other failure gives an empty CliRun.
CliRun WaitCli(const std::string& scratch, pid_t pid)
{
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(pid, &status, 0);
    while (got < 0 && errno == EINTR);
    if (got != pid)
        return {};
    return Ended(scratch, status);
}

CliRun RunCli(const std::string& scratch, const std::vector<std::string>& args)
{
    const pid_t pid = StartCli(scratch, args);
    return pid < 0 ? CliRun{} : WaitCli(scratch, pid);
}

// fork is used instead of posix_spawn because the child must ask to be traced before exec.
CliRun RunCliKilledBeforeNameChange(const std::string& scratch, const std::vector<std::string>& args, int n)
{
    Launch launch(scratch, args, true);
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(launch.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(launch.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(126);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(125);
        ::raise(SIGSTOP); // the tracer sets its options meanwhile
        ::execve(launch.argv[0], launch.argv.data(), launch.envp.data());
        ::_exit(127);
    }

    int status = 0;
    // TRACESYSGOOD marks system-call stops with SIGTRAP|0x80. TRACECLONE follows new threads, and
    // EXITKILL kills the child if the tracer dies.
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
                 PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return {};
    }
    ::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);

    // calls counts qualifying entries across all threads of the child.
    int calls = 0;
    bool killing = false;
    int mainStatus = 0;
    for (;;) {
        // __WALL also waits for cloned threads, which plain waitpid would not report.
        const pid_t task = ::waitpid(-1, &status, __WALL);
        if (task < 0) {
            if (errno == EINTR)
                continue;
            break; // every thread has ended
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (task == pid)
                mainStatus = status;
            continue;
        }
        if (!WIFSTOPPED(status))
            continue;
        int passOn = 0;
        const int signal = WSTOPSIG(status);
        // This is a system-call stop; only entry stops are counted, because each call also stops
        // at its exit.
        if (signal == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info call{};
            if (!killing && ::ptrace(PTRACE_GET_SYSCALL_INFO, task, reinterpret_cast<void*>(sizeof call), &call) > 0 &&
                call.op == PTRACE_SYSCALL_INFO_ENTRY && ChangesAName(call) && ++calls == n) {
                // Killed in its syscall-entry stop, the call is never made.
                killing = true;
                ::kill(pid, SIGKILL);
                continue;
            }
        } else if ((status >> 16) == 0 && signal != SIGSTOP) {
            passOn = signal; // a signal of its own; SIGSTOP only starts each new thread
        }
        ::ptrace(PTRACE_SYSCALL, task, nullptr, reinterpret_cast<void*>(static_cast<long>(passOn)));
    }
    // Exit code 127, a failed execve, is not caught here and comes back as an ordinary run.
    if (WIFEXITED(mainStatus) && (WEXITSTATUS(mainStatus) == 125 || WEXITSTATUS(mainStatus) == 126))
        return {};
    CliRun run = Ended(scratch, mainStatus);
    // When n is never reached, nameChanges holds the total number of qualifying calls made.
    run.nameChanges = calls;
    return run;
}

// Files that are absent leave their slot of the set as default-constructed.
DataSet ReadNamedSet(const std::string& folder)
{
    const store::DataFolder data(folder);
    DataSet set;
    for (std::size_t i = 0; i < kSetFiles.size(); ++i)
        if (testsupport::FileExists(data.PathOf(kSetFiles[i])))
            set[i] = testsupport::ReadFile(data.PathOf(kSetFiles[i]));
    return set;
}

DataSet ReadPinnedSet(const std::string& folder)
{
    // Bytes are read through the pinned descriptors rather than by name, with pread from offset
    // zero up to the size fstat reports.
    const store::DataFolder pinned = store::DataFolder(folder).Pin();
    DataSet set;
    for (std::size_t i = 0; i < kSetFiles.size(); ++i) {
        const int fd = pinned.PinnedAt(kSetFiles[i]).fd;
        struct stat st
        {
        };
        if (fd < 0 || ::fstat(fd, &st) != 0)
            continue;
        std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            // A short or failed read stops the loop, and the bytes are cut to what was read.
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        bytes.resize(done);
        set[i] = std::move(bytes);
    }
    return set;
}

// Returns count lines from line first (counted from 1), or the rest of the source if fewer remain.
// For example, "a\nb\nc" with first 2 and count 1 gives "b\n", and a first beyond the last line
// gives empty text.
std::string SourceLines(const std::string& source, int first, int count)
{
    // Where a line (from 1) starts; npos past the last.
    auto start = [&](int line) {
        std::size_t at = 0;
        for (int i = 1; i < line && at != std::string::npos; ++i) {
            at = source.find('\n', at);
            if (at != std::string::npos)
                ++at;
        }
        return at;
    };
    const std::size_t from = start(first);
    if (from == std::string::npos)
        return {};
    const std::size_t to = start(first + count);
    return source.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Takes the third comma-separated field and, when it starts with a quote, drops its first and last
// characters. For example, 1,"a","1000001",x gives 1000001.
std::string CodeOfLine(const std::string& line)
{
    std::size_t from = 0;
    for (int field = 1; field < 3; ++field)
        from = line.find(',', from) + 1;
    std::string code = line.substr(from, line.find(',', from) - from);
    if (code.size() >= 2 && code.front() == '"')
        code = code.substr(1, code.size() - 2);
    return code;
}

} // namespace processtest
