/*
 * Starts the program: the arguments are taken as UTF-8, all six commands are registered, and ICU's
 * data is attached through Prepare only when a command actually runs, so a failure there ends with
 * kExitFailure.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/icu_data.h"
#include "cli/messages.h"
#include "platform/console.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const platform::StandardStreams streams;
    const std::vector<std::string> arguments = platform::Utf8Arguments(argc, argv);
    // These pointers point into arguments, which must outlive commandLine.Run below.
    std::vector<const char*> argumentPointers;
    for (const std::string& argument : arguments)
        argumentPointers.push_back(argument.c_str());

    cli::CommandLine commandLine;
    cli::AddRebuildCommand(commandLine);
    cli::AddNumberCommand(commandLine);
    cli::AddAddressCommand(commandLine);
    cli::AddLocateCommand(commandLine);
    cli::AddConvertCommand(commandLine);
    cli::AddChangesCommand(commandLine);
    // ICU's data is handed over once a command runs; the help and a misuse need none.
    commandLine.Prepare([] {
        std::string error;
        if (cli::UseSystemIcuData(error))
            return cli::kExitOk;
        cli::Say(stderr, error);
        return cli::kExitFailure;
    });
    return commandLine.Run(static_cast<int>(argumentPointers.size()), argumentPointers.data(), stdout, stderr);
}
