#pragma once

#include "store/fault.h"

#include <string>
#include <string_view>

// What the window tells the user in its message boxes and dialogs (UTF-8).
namespace window {

// The data folder holds no usable data files; how to make them.
std::string DataMissingMessage(const std::string& dataFolder);

// Closing could not store the list positions.
std::string PositionsNotStoredMessage(const store::Fault& fault);
inline constexpr std::string_view kPositionsFileChangedMessage =
    "データファイル「fuken.dat」がウィンドウを開いた後で変わったため、一覧の位置は保存されませんでした。";

// The file chooser the rebuild opens when the data folder holds no source file.
inline constexpr std::string_view kChooseSourceTitle = "郵便番号データ（ken_all.zip または KEN_ALL.CSV）を選んで下さい";
inline constexpr std::string_view kChooseSourceFilter =
    "郵便番号データ (*.zip *.ZIP *.csv *.CSV);;すべてのファイル (*)";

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

} // namespace window
