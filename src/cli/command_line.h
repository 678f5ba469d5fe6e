#pragma once

#include "store/data_files.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace cli {

// What a chosen command runs once the whole command line is parsed; returns the exit status.
using Action = std::function<int()>;

// The program's command line: a command word, its options and operands. Each command adds
// itself from its own source file through Add() and, from its parse callback, Choose()s what
// runs; misuse gives one line of error and a pointer to --help on the error stream.
class CommandLine
{
public:
    // Adds a command's options, operands and parse callback to it.
    using Build = std::function<void(CLI::App& command)>;
    // The command's help below its options: plain text, lines of at most 80 characters.
    using Details = std::string (*)();

    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // A new command word, described in one line in the program's help. Its options are built
    // only when the command line names it (or asks for the program's help), so that a command
    // pays for no other's.
    void Add(const std::string& name, const std::string& description, Details details, Build build);
    // Sets what runs after parsing; called from the chosen command's callback.
    void Choose(Action action) { chosen = std::move(action); }
    // Sets what every command needs before it runs, run only when a command runs (not for the
    // help, the version or a misuse); a status other than 0 ends the program with it.
    void Prepare(Action action) { prepare = std::move(action); }

    // Parses the arguments and runs the chosen command; returns the exit status.
    int Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

private:
    struct Command
    {
        std::string name;
        std::string description;
        Details details;
        Build build;
    };
    void BuildCommand(const Command& command);

    std::unique_ptr<CLI::App> app;
    std::vector<Command> commands;
    Action chosen;
    Action prepare;
};

// Adds "--folder DIR" to a command; the folder must exist. folder stays empty without it.
void AddFolderOption(CLI::App& command, std::string& folder);
// Adds "--kana" to a command: the readings in its text output too. `what` says which.
void AddKanaOption(CLI::App& command, bool& kana, const std::string& what);
// The data folder a command works on: the one given, else this program's (its own folder, or
// for an installed program the user's data folder, made when missing). nullopt, after a
// message on err, when there is none.
std::optional<store::DataFolder> ChosenFolder(const std::string& folder, std::FILE* err);
// The chosen folder as a search reads it: an installed program's missing data built first from
// the zip it installed, so that a new user's first search answers, and the four files pinned as
// one set. nullopt, after a message on err, when there is no folder or its data could not be built.
std::optional<store::DataFolder> SearchedFolder(const std::string& folder, std::FILE* err);

} // namespace cli
