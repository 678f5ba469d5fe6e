#pragma once

#include "rebuild/rebuild.h"
#include "store/fault.h"

#include <string>
#include <string_view>

// What the window tells the user in its message boxes and dialogs (UTF-8).
namespace ui {

// The data folder holds no usable data files; how to make them.
std::string DataMissingMessage(const std::string& dataFolder);

// Closing could not store the list positions.
std::string PositionsNotStoredMessage(const store::Fault& fault);
inline constexpr std::string_view kPositionsFileChangedMessage =
    "データファイル「fuken.dat」がウィンドウを開いた後で変わったため、一覧の位置は保存されませんでした。";

// The file chooser of データ更新, and of the rebuild when the data folder holds no source file.
inline constexpr std::string_view kChooseSourceTitle =
    "郵便番号データ（ken_all.zip と jigyosyo.zip、またはその CSV）を選んで下さい";
inline constexpr std::string_view kChooseSourceFilter =
    "郵便番号データ (*.zip *.ZIP *.csv *.CSV);;すべてのファイル (*)";
// More files chosen or dropped than the two sources there are.
inline constexpr std::string_view kTooManySourcesMessage =
    "一度に選べるファイルは2つまでです。住所の郵便番号（ken_all.zip または KEN_ALL.CSV）と、"
    "事業所の郵便番号（jigyosyo.zip または JIGYOSYO.CSV）を選んで下さい。";

// What an update from the window did: the edition's date and counts, as 更新情報 shows them, the
// offices where they were read, what changed against the data it replaced, and what to know of
// the editions (rebuild::EditionNotes): one gone back to, two in use together.
std::string UpdateDoneMessage(const rebuild::RebuildResult& result);
// The update recorded changed codes, which its message offers to list.
bool RecordedChanges(const rebuild::RebuildResult& result);
// The button beside OK of the update's message and of 更新情報 that opens the list of the changes.
inline constexpr std::string_view kShowChangesButton = "変わった郵便番号を見る(&L)";

// The files chosen are of an older edition than the data in use: go back to it? Both editions
// of each such file named; いいえ keeps the data as it is.
std::string OlderEditionQuestion(const rebuild::RebuildError& error);
inline constexpr std::string_view kOlderEditionCaption = "古い版の郵便番号データ";

// Closing could not keep the settings in tovane.ini: reading it or writing it failed.
std::string SettingsNotKeptMessage(const std::string& path, int osError, bool reading);

// The link's address is no web page, or no browser opened it.
std::string DownloadAddressRefusedMessage(const std::string& address);
std::string BrowserFailedMessage(const std::string& address);

// The help file is not there, or not a help file.
std::string HelpFileMissingMessage(const std::string& path);
inline constexpr std::string_view kHelpFileUnreadableMessage =
    "ヘルプファイル「TOVANE.HLP」を読み込めません。UTF-8 のテキストで、「# 」で始まる題名の行が必要です。";

// Before the window exists: no data folder can be chosen, or made.
inline constexpr std::string_view kNoDataFolderMessage =
    "データを置くフォルダーが決まりません。環境変数 HOME か XDG_DATA_HOME "
    "を設定するか、--folder でフォルダーを指定して下さい。";
std::string DataFolderNotMadeMessage(const std::string& dataFolder, const std::string& systemError);

} // namespace ui
