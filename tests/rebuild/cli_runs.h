#pragma once

#include "store/data_files.h"

#include <array>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// tovane-cli run as a process of its own, to be stopped from outside as a user or the system
// would stop it, and the data files as a stopped rebuild leaves them.
namespace processtest {

struct CliRun
{
    bool started = false;
    bool killed = false; // ended by SIGKILL
    int status = -1;     // the exit status when it ended by itself
    std::string out;
    std::string err;
    int nameChanges = 0; // traced runs: the calls counted, up to the one it was killed before
};

// Every run works in a scratch folder (ending in "/"): its data home is there, so the files a
// rebuild replaces go to a trash there and never to the user's, and so are the files its output
// goes to.

// Starts tovane-cli with the arguments; the process id, or -1.
pid_t StartCli(const std::string& scratch, const std::vector<std::string>& args);
// Waits for a started run to end and collects what it printed.
CliRun WaitCli(const std::string& scratch, pid_t pid);
CliRun RunCli(const std::string& scratch, const std::vector<std::string>& args);

// Runs tovane-cli traced and kills it just before the n-th (from 1) of its calls that make,
// rename or remove a name or set a file's length (creating opens, link, rename, unlink,
// ftruncate, in any of its threads), as if it had been killed at that very moment. It is not
// killed when it makes fewer such calls; nameChanges then says how many it made. started is
// false when the system refuses the tracing.
CliRun RunCliKilledBeforeNameChange(const std::string& scratch, const std::vector<std::string>& args, int n);

// The files every rebuild writes: the four and the readings of their names.
inline constexpr std::array<store::DataFile, 6> kSetFiles = {
    store::DataFile::Prefecture, store::DataFile::City,        store::DataFile::Postcode,
    store::DataFile::Index,      store::DataFile::TownReading, store::DataFile::CityReading};

// Their bytes in the order of kSetFiles; nullopt for a missing one.
using DataSet = std::array<std::optional<std::string>, kSetFiles.size()>;

// The files under the data files' names.
DataSet ReadNamedSet(const std::string& folder);
// The files a search reads: the folder pinned, as every search pins it.
DataSet ReadPinnedSet(const std::string& folder);

// count lines of the post office's file from line first (from 1) on, with their line ends.
std::string SourceLines(const std::string& source, int first, int count);
// Field 3, the code, of a line of the post office's file, without its quotes.
std::string CodeOfLine(const std::string& line);

} // namespace processtest
