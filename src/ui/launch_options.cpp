/*
 * Turns the command line and tovane.ini into one LaunchOptions value, and supplies the help and
 * version texts. ParseCommandLine fills in the program folder, the flags and the list files.
 * ApplySettingsFile then lays the file's keys over that result, told whether --maintenance came
 * from the command line. HelpFilePath and SettingsFilePath fall back to the program folder when
 * their own folder is empty. FindEarlyRequest scans the raw arguments on its own, before any
 * parsing.
 */
#include "ui/launch_options.h"

#include "platform/utf8_path.h"
#include "store/program_folders.h"
#include "ui/settings_file.h"

#include <filesystem>
#include <string_view>

namespace ui {
namespace {

std::string Absolute(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(platform::PathOfUtf8(path), error);
    // When absolute fails, the path is returned as given; otherwise it is also normalized
    // lexically, so "a/../b.csv" becomes the current folder plus "/b.csv".
    return error ? path : platform::Utf8OfPath(absolute.lexically_normal());
}

std::string WithSlash(std::string folder)
{
    // An empty folder means the current one, "./", so a file name appended to it still forms a
    // path.
    if (folder.empty())
        return "./";
    if (folder.back() != '/')
        folder.push_back('/');
    return folder;
}

} // namespace

LaunchOptions ParseCommandLine(const std::vector<std::string>& arguments, const std::string& executableFolder)
{
    LaunchOptions options;
    // Starts from the executable's folder; a --folder option later replaces it.
    options.programFolder = WithSlash(executableFolder);
    options.downloadPageAddress = kDefaultDownloadPageAddress;
    bool filesOnly = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A file is any argument not starting with "-", and every argument after "--". An empty
        // argument or a lone "-" falls through to the unknown-option error.
        if (filesOnly || (!arg.empty() && arg[0] != '-')) {
            options.listFiles.push_back(Absolute(arg));
        } else if (arg == "--") {
            filesOnly = true;
        } else if (arg == "--maintenance") {
            options.maintenanceMode = true;
        } else if (arg == "--self-test") {
            options.selfTest = true;
        } else if (arg == "--folder") {
            // When --folder is the last argument, the error is set and parsing stops, and what was
            // gathered before it stays set.
            if (i + 1 >= arguments.size()) {
                options.error = "--folder needs a folder";
                break;
            }
            options.folderOption = arguments[++i];
            // When --folder is given more than once, the last one wins.
            options.programFolder = WithSlash(*options.folderOption);
        } else if (arg.rfind("--folder=", 0) == 0) {
            // 9 is the length of "--folder=", so "--folder=/data" gives "/data", and "--folder="
            // alone gives an empty folder and so "./".
            options.folderOption = arg.substr(9);
            options.programFolder = WithSlash(*options.folderOption);
        } else {
            options.error = "unknown option: " + arg;
            // Parsing stops at the first unknown option, and later arguments are left unread.
            break;
        }
    }
    return options;
}

std::string HelpFilePath(const LaunchOptions& options)
{
    return (options.sharedFolder.empty() ? options.programFolder : options.sharedFolder) +
           std::string(store::kHelpFileName);
}

EarlyRequest FindEarlyRequest(const std::vector<std::string>& arguments)
{
    for (const std::string& arg : arguments) {
        // A help or version request is found anywhere, even after "--" or as a --folder value, and
        // whichever comes first wins.
        if (arg == "--help" || arg == "-h")
            return EarlyRequest::Help;
        if (arg == "--version")
            return EarlyRequest::Version;
    }
    return EarlyRequest::None;
}

std::string UsageText()
{
    return R"(Usage: tovane [--folder DIR] [--maintenance] [--self-test] [FILE]
Look up Japanese postcodes in a window: browse by prefecture and city, search by the first
digits of a code or by part of an address, and copy the code or the address to the clipboard.

FILE, a list (.xlsx, .csv, .tsv or .txt), opens in the list window 一括変換 (Alt+B), which
adds the codes to a column of addresses or the addresses to a column of codes: it guesses
the column, the direction and whether the first row is a header, converts on a worker
thread with 中止, and copies or saves the list with the new columns (郵便番号, 候補数, 状態;
or 都道府県, 市区町村, 町域, 事業所名, 状態) as .xlsx or CSV (UTF-8 or code page 932).
Lists can also be pasted there (Ctrl+V) or dropped on it. The desktop's "Open with" passes
the file the same way.

Updating the data: データ更新 (Alt+U) takes the post office's ken_all.zip and
jigyosyo.zip (or their CSVs) wherever they were downloaded, as do the files dropped on the
window. A file of an older edition than the data in use is read only after a question
(いいえ by default) and then records no retired or changed code; the message after an
update names the edition's date and counts, files of two editions, and offers the list of
the codes the update added, retired and changed (変わった郵便番号を見る), which 更新情報
offers too.

Options:
  --folder DIR   keep the data files and tovane.ini in DIR (portable copies, tests)
  --maintenance  enable the rebuild button for this run
  --self-test    start up, print the prefectures listed and the chosen prefecture and city,
                 and close as the close box does; exit status 1 when the window reported a
                 problem (it is printed instead of shown)
  --help         show this text and exit
  --version      show the version and exit

Folders:
The data folder holds the four data files (fuken.dat, city.dat, ubinno.dat, ubinind.dat)
with the remembered list positions, the large offices' codes (jigyosyo.dat, jigyoind.dat),
the retired codes (haishi.dat) and the last update's changes (henko.dat), and KEN_ALL.CSV
or ken_all.zip (with JIGYOSYO.CSV or jigyosyo.zip) for a rebuild; the settings folder
holds tovane.ini (the copy form and the windows' places kept from the last run). The
program's own folder is both when it holds the data files or KEN_ALL.CSV, or when it may
be written and is no installed program (the build tree, portable copies). An installed
program uses $XDG_DATA_HOME/tovane (default ~/.local/share/tovane) and
$XDG_CONFIG_HOME/tovane (default ~/.config/tovane), and on its first start builds the data
from the ken_all.zip and jigyosyo.zip that it installs in ../share/tovane beside its own
folder. --folder DIR is both, whatever else holds.
)";
}

std::string UsageLine()
{
    return "Usage: tovane [--folder DIR] [--maintenance] [--self-test] [FILE]\n";
}

std::string VersionText()
{
    // TOVANE_VERSION must expand to a string literal, since it is joined here by literal
    // concatenation.
    return "tovane " TOVANE_VERSION "\n";
}

void ApplySettingsFile(const std::string& fileText, LaunchOptions& options, bool maintenanceFromCommandLine)
{
    ForEachSetting(fileText, [&](std::string_view key, std::string_view value) {
        if (key == "maintenanceMode") {
            // While maintenanceFromCommandLine is set, the file's value is ignored; a value
            // ParseSettingBool does not accept changes nothing.
            if (const auto on = ParseSettingBool(value); on && !maintenanceFromCommandLine)
                options.maintenanceMode = *on;
        } else if (key == "downloadPageAddress" && !value.empty()) {
            // An empty address keeps the default.
            options.downloadPageAddress = std::string(value);
        }
    });
    // The kept settings are read from the whole text, apart from the key loop.
    options.kept = ReadKeptSettings(fileText);
}

std::string SettingsFilePath(const LaunchOptions& options)
{
    return (options.settingsFolder.empty() ? options.programFolder : options.settingsFolder) +
           std::string(store::kSettingsFileName);
}

} // namespace ui
