#pragma once

#include "store/data_files.h"

#include <cstdio>
#include <functional>
#include <memory>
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
// The data folder a command works on: the one given, else the folder of this program.
store::DataFolder ChosenFolder(const std::string& folder);

} // namespace cli
