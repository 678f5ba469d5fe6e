#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/icu_data.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    std::string error;
    if (!cli::UseSystemIcuData(error)) {
        std::fprintf(stderr, "tovane-cli: %s\n", error.c_str());
        return cli::kExitFailure;
    }
    cli::CommandLine commandLine;
    cli::AddRebuildCommand(commandLine);
    cli::AddNumberCommand(commandLine);
    cli::AddAddressCommand(commandLine);
    return commandLine.Run(argc, argv, stdout, stderr);
}
