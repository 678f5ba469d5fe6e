/*
 * Builds the main window's UTF-8 messages, mostly fixed wording with a folder, path, address,
 * fault description or system error text spliced in. UpdateDoneMessage assembles a multi-line
 * update report from a RebuildResult. RecordedChanges tells whether that update compared its data
 * and found any added, retired or changed codes.
 */
#include "ui/messages.h"

#include "platform/error_text.h"
#include "ui/input_rules.h"

#include <algorithm>

namespace ui {

std::string DataMissingMessage(const std::string& dataFolder)
{
    return "郵便番号データがありません（fuken.dat, city.dat, ubinno.dat, ubinind.dat が見つからないか空です）。"
           "郵便局のホームページからダウンロードした ken_all.zip（または解凍した KEN_ALL.CSV）をデータのフォルダー「" +
           DisplayedFolder(dataFolder) + "」に入れるか、メニューの「データ更新」で選んで、データを作って下さい。";
}

namespace {

std::string ChangeLine(const char* what, const store::ChangeCounts& counts)
{
    // Each line is indented by a full-width space and ends in a newline.
    return std::string("　") + what + "　追加 " + std::to_string(counts.added) + " 件、廃止 " +
           std::to_string(counts.retired) + " 件、変更 " + std::to_string(counts.changed) + " 件\n";
}

} // namespace

std::string UpdateDoneMessage(const rebuild::RebuildResult& result)
{
    const rebuild::RebuildCounts& counts = result.counts;
    std::string text =
        result.olderEdition ? "郵便番号データを古い版に戻しました。\n\n" : "郵便番号データを更新しました。\n\n";
    text += "最新データ更新日＝" + ShortDate(result.editionDate) + "\n";
    // One is taken from the prefecture count, and the result never goes below zero: a count of 48
    // reports 47, and a count of 0 reports 0.
    text += "都道府県データ数＝" + std::to_string(std::max(counts.prefectureCount - 1, 0)) + "\n";
    text += "市郡町村データ数＝" + GroupThousands(counts.cityCount) + "\n";
    text += "全郵便番号データ＝" + GroupThousands(counts.indexCount) + "\n";
    const store::ChangeSummary& changes = result.changes;
    if (changes.officesRebuilt)
        text += "事業所データ数＝" + GroupThousands(result.offices.rowCount) + "（" +
                ShortDate(result.officeEditionDate) + " の事業所データ）\n";
    if (result.olderEdition) {
        // Nothing compared: the notes say why.
    } else if (!changes.compared) {
        text += "\n前のデータがなかったため、変わった郵便番号は数えていません。\n";
    } else {
        text += "\n前のデータから変わった郵便番号：\n";
        text += ChangeLine("住所", changes.area);
        if (changes.officesCompared)
            text += ChangeLine("事業所", changes.offices);
        else if (changes.officesRebuilt && !result.olderOfficeEdition)
            text += "　事業所　前の事業所データがなかったため、数えていません\n";
    }
    const std::vector<std::string> notes = rebuild::EditionNotes(result);
    // A blank line sets the edition notes apart from the counts.
    if (!notes.empty())
        text += "\n";
    for (const std::string& note : notes)
        text += note + "\n";
    // Every piece ends in a newline, so the text is never empty here, and pop_back drops only the
    // trailing one.
    text.pop_back();
    return text;
}

bool RecordedChanges(const rebuild::RebuildResult& result)
{
    const auto any = [](const store::ChangeCounts& counts) {
        return counts.added + counts.retired + counts.changed > 0;
    };
    // Counts come only from comparisons that ran; the counts of a part that was not compared are
    // ignored.
    return (result.changes.compared && any(result.changes.area)) ||
           (result.changes.officesCompared && any(result.changes.offices));
}

std::string OlderEditionQuestion(const rebuild::RebuildError& error)
{
    return "選んだファイルは、いま使っている郵便番号データより古い版です。\n\n" + rebuild::OlderSourceLines(error) +
           "\n古い版に戻しますか？\n"
           "戻すと、その後に加わった郵便番号は見つからなくなります。廃止された郵便番号の記録と変わった郵便番号の"
           "一覧には、何も加えません。「いいえ」を選ぶと、データはいまのままです。";
}

std::string SettingsNotKeptMessage(const std::string& path, int osError, bool reading)
{
    // The reading flag picks between the wording for a failed read and for a failed write.
    return "設定ファイル「" + path + (reading ? "」を読み込めません" : "」に書き込めません") + "（" +
           platform::ErrorText(osError) +
           "）。フォルダーとファイルの権限を確かめて下さい。コピーの形とウィンドウの位置は保存されませんでした。";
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

} // namespace ui
