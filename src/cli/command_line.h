#pragma once

#include "store/data_files.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    CommandLine();
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // A new command word, described in one line in the program's help and in details (plain
    // text, lines of at most 80 characters) in its own; its options and operands are added to
    // the result.
    CLI::App& Add(const std::string& name, const std::string& description, const std::string& details);
    // Sets what runs after parsing; called from the chosen command's callback.
    void Choose(Action action) { chosen = std::move(action); }

    // Parses the arguments and runs the chosen command; returns the exit status.
    int Run(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

private:
    std::unique_ptr<CLI::App> app;
    Action chosen;
};

// Adds "--folder DIR" to a command; the folder must exist. folder stays empty without it.
void AddFolderOption(CLI::App& command, std::string& folder);
// The data folder a command works on: the one given, else this program's (its own folder, or
// for an installed program the user's data folder, made when missing). nullopt, after a
// message on err, when there is none.
std::optional<store::DataFolder> ChosenFolder(const std::string& folder, std::FILE* err);
// The chosen folder as a search reads it: an installed program's missing data built first from
// the zip it installed, so that a new user's first search answers, and the four files pinned as
// one set. nullopt, after a message on err, when there is no folder or its data could not be built.
std::optional<store::DataFolder> SearchedFolder(const std::string& folder, std::FILE* err);

} // namespace cli
