#include "cli/command_line.h"
#include "cli/commands.h"

int main(int argc, char** argv)
{
    cli::CommandLine commandLine;
    cli::AddRebuildCommand(commandLine);
    cli::AddNumberCommand(commandLine);
    cli::AddAddressCommand(commandLine);
    return commandLine.Run(argc, argv, stdout, stderr);
}
