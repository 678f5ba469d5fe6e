#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/icu_data.h"
#include "cli/messages.h"

#include <string>

int main(int argc, char** argv)
{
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
    return commandLine.Run(argc, argv, stdout, stderr);
}
