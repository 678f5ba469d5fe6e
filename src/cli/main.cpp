#include "cli/commands.h"

#include <cstdio>
#include <cstring>
#include <getopt.h>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = R"(Usage:
  tovane-cli rebuild [--folder DIR]
  tovane-cli number  [--folder DIR] [--] TEXT
  tovane-cli address [--folder DIR] [--] TEXT
  tovane-cli --help

rebuild  turns KEN_ALL.CSV in the program folder into the four data files
         (fuken.dat, city.dat, ubinno.dat, ubinind.dat); the old files go to the trash.
number   lists the postcode rows whose code begins with the digits of TEXT
         (half- or full-width; dashes are ignored).
address  lists the postcode rows whose city and town contain TEXT.

Rows are printed as tab-separated UTF-8: record number, code, prefecture, city, town;
at most 1000 rows, as in the window.

Options:
  --folder DIR  use DIR as the program folder (default: the folder of this program)
  --            end of options; a TEXT that begins with a dash follows it
  --help        show this text

Exit status: 0 the command ran (a search may have found nothing); 1 a file or the data
failed it; 2 the command line or the search text was refused.
)";

int Usage(std::FILE* to, int status)
{
    std::fputs(kUsage, to);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage(stderr, cli::kExitRefused);
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
        return Usage(stdout, cli::kExitOk);
    if (command != "rebuild" && command != "number" && command != "address") {
        std::fprintf(stderr, "tovane-cli: unknown command '%s'\n", argv[1]);
        return Usage(stderr, cli::kExitRefused);
    }

    // getopt reads the options after the command word.
    std::vector<char*> args(argv + 1, argv + argc);
    args.push_back(nullptr);
    const option longOptions[] = {{"folder", required_argument, nullptr, 'f'},
                                  {"help", no_argument, nullptr, 'h'},
                                  {nullptr, 0, nullptr, 0}};
    std::optional<std::string> folder;
    optind = 1;
    opterr = 1;
    int c;
    while ((c = getopt_long(static_cast<int>(args.size() - 1), args.data(), "+", longOptions, nullptr)) != -1) {
        switch (c) {
        case 'f':
            folder = optarg;
            break;
        case 'h':
            return Usage(stdout, cli::kExitOk);
        default:
            return Usage(stderr, cli::kExitRefused);
        }
    }
    const std::vector<std::string> operands(args.begin() + optind, args.end() - 1);
    const store::DataFolder data(folder ? *folder : store::ExecutableFolder());

    if (command == "rebuild") {
        if (!operands.empty()) {
            std::fprintf(stderr, "tovane-cli: rebuild takes no text\n");
            return cli::kExitRefused;
        }
        return cli::RunRebuild(data, stdout, stderr);
    }
    if (operands.size() != 1) {
        std::fprintf(stderr, "tovane-cli: %s needs exactly one TEXT\n", command.c_str());
        return Usage(stderr, cli::kExitRefused);
    }
    if (command == "number")
        return cli::RunNumberSearch(data, operands[0], stdout, stderr);
    return cli::RunAddressSearch(data, operands[0], stdout, stderr);
}
