/*
 * Builds the UTF-8 texts of the window's error messages by joining fixed Japanese wording with the
 * folder, path, address or system error passed in; each function only formats the text and shows
 * nothing itself.
 */
#include "window/messages.h"

#include "window/input_rules.h"

namespace window {

std::string DataMissingMessage(const std::string& dataFolder)
{
    // The folder goes through DisplayedFolder rather than appearing as passed, unlike the other
    // messages here, which put their argument in unchanged.
    return "郵便番号データがありません（fuken.dat, city.dat, ubinno.dat, ubinind.dat が見つからないか空です）。"
           "郵便局のホームページからダウンロードした ken_all.zip（または解凍した KEN_ALL.CSV）をデータのフォルダー「" +
           DisplayedFolder(dataFolder) +
           "」に入れ、「郵便番号ファイル更新」（保守モード）か tovane-cli rebuild でデータを作って下さい。";
}

std::string PositionsNotStoredMessage(const store::Fault& fault)
{
    return store::Describe(fault) + "一覧の位置は保存されませんでした。";
}

std::string DownloadAddressRefusedMessage(const std::string& address)
{
    return "ダウンロードページのアドレス「" + address +
           "」は開けません。tovane.ini の downloadPageAddress に http:// か https:// "
           "で始まるアドレスを書いて下さい。";
}

std::string BrowserFailedMessage(const std::string& address)
{
    return "ブラウザーでページを開けませんでした。アドレス: " + address;
}

std::string HelpFileMissingMessage(const std::string& path)
{
    return "ヘルプファイル「" + path + "」が見つかりません。トヴァネを入れ直して下さい。";
}

std::string DataFolderNotMadeMessage(const std::string& dataFolder, const std::string& systemError)
{
    return "データフォルダー「" + dataFolder + "」を作れません（" + systemError + "）。";
}

} // namespace window
