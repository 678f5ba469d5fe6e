/*
 * Builds the Japanese message a user sees when a rebuild fails. Describe picks one message per
 * RebuildErrorKind and starts it with the place built by Where from the file, zip entry, line and
 * field. NamesOf and FetchAgain fill in the post office's names for the source's kind, and for
 * Unknown they name both kinds. Every message except None's ends with kKept, the note that the
 * data files are unchanged; CannotReplace leaves it out when detail names an old file.
 * OlderSourceLines gives the lines that open the OlderEdition message.
 */
#include "rebuild/rebuild_error.h"

#include "platform/error_text.h"
#include "rebuild/update_records.h"

namespace rebuild {
namespace {

// Closing sentence of nearly every message in Describe, telling the user the data files are as
// they were.
const std::string kKept = "データファイルは元のままです。";

// What the post office calls the file, its zip and the rows of one line.
struct Names
{
    const char* data;   // 郵便番号データ（ken_all.zip）
    const char* csv;    // KEN_ALL.CSV
    const char* fields; // 15
};

// Area breaks out to the return after the switch, so the area names also serve any value outside
// the three enumerators.
Names NamesOf(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Area:
        break;
    case SourceKind::Office:
        return {"事業所の個別郵便番号データ（jigyosyo.zip）", "JIGYOSYO.CSV", "13"};
    case SourceKind::Unknown:
        return {"郵便番号データ（ken_all.zip）か事業所の個別郵便番号データ（jigyosyo.zip）",
                "KEN_ALL.CSV か JIGYOSYO.CSV", "15（JIGYOSYO.CSV は 13）"};
    }
    return {"郵便番号データ（ken_all.zip）", "KEN_ALL.CSV", "15"};
}

// A sentence asking the user to download the kind's data again from the post office's site; for
// Unknown it names both zips.
std::string FetchAgain(SourceKind kind)
{
    return "郵便局のホームページから" + std::string(NamesOf(kind).data) + "をダウンロードし直して下さい。";
}

// Used where a file's content does not fit the role it was given, and by TwoFilesOfOneKind, to
// name each kind of file.
const std::string kAreaFile = "住所の郵便番号のファイル（KEN_ALL.CSV）";
const std::string kOfficeFile = "事業所の個別郵便番号のファイル（JIGYOSYO.CSV）";

// 「ken_all.zip」の「KEN_ALL.CSV」の 12 行目、3 番目の項目
std::string Where(const RebuildError& error)
{
    std::string where = "「" + error.fileName + "」";
    if (!error.entryName.empty())
        where += "の「" + error.entryName + "」";
    if (error.lineNumber > 0)
        where += "の " + std::to_string(error.lineNumber) + " 行目";
    if (error.fieldNumber > 0)
        where += "、" + std::to_string(error.fieldNumber) + " 番目の項目";
    return where;
}

} // namespace

// where, names and fetchAgain are computed once before the switch, even for the cases that use
// none of them. None gives an empty string, and so does a kind outside the enumerators, which
// falls past the switch.
std::string Describe(const RebuildError& error)
{
    const std::string where = Where(error);
    const Names names = NamesOf(error.sourceKind);
    const std::string fetchAgain = FetchAgain(error.sourceKind);
    switch (error.kind) {
    case RebuildErrorKind::None:
        return {};
    case RebuildErrorKind::SourceMissing:
        // This message does not use where; detail holds the folder, shown in parentheses only when
        // it is non-empty.
        return "データのフォルダー" + (error.detail.empty() ? "" : "（" + error.detail + "）") +
               "に「KEN_ALL.CSV」も「ken_all.zip」もありません。郵便局のホームページから郵便番号データ（ken_all.zip）を"
               "ダウンロードし、このフォルダーに入れて下さい。" +
               kKept;
    case RebuildErrorKind::SourceFileMissing:
        return where + "が見つかりません。ファイルの名前と場所を確かめて下さい。" + kKept;
    case RebuildErrorKind::SourceUnreadable:
        // The OS reason from osError goes between "cannot read" and the period. Remedy is given
        // this fallback advice about read permission and other programs holding the file.
        return where + "を読み込めません" + platform::ErrorReason(error.osError) + "。" +
               platform::Remedy(error.osError,
                                "ファイルの読み取り権限と、ほかのプログラムが使用していないかを確かめて下さい。") +
               kKept;
    case RebuildErrorKind::SourceEmpty:
        return where + "が空です。" + fetchAgain + kKept;
    case RebuildErrorKind::Utf8Edition:
        return where +
               "は UTF-8 版のファイルです。読み込めるのはシフトJIS（コードページ 932）版だけです。"
               "郵便局のホームページから、シフトJIS版の" +
               names.data + "をダウンロードし直して下さい（UTF-8 版の utf_ken_all.zip ではありません）。" + kKept;
    case RebuildErrorKind::InvalidBytes:
        return where + "に、シフトJIS（コードページ 932）の文字でないバイト（" + error.detail +
               "）があります。ファイルが壊れています。" + fetchAgain + kKept;
    case RebuildErrorKind::EmptyLine:
        return where + "が空の行です。どの行にも " + names.fields + " 個の項目が必要です。空の行を削除するか、" +
               fetchAgain + kKept;
    case RebuildErrorKind::FieldCount:
        return where + "の項目が " + names.fields + " 個ではなく " + error.detail +
               " 個です。ファイルが壊れています。" + fetchAgain + kKept;
    case RebuildErrorKind::UnterminatedQuote:
        return where + "の引用符（\"）が行の終わりまでに閉じていません。ファイルが壊れています。" + fetchAgain + kKept;
    case RebuildErrorKind::TextAfterQuote:
        return where + "で、閉じた引用符（\"）の後にコンマ以外の文字（" + error.detail +
               "）があります。ファイルが壊れています。" + fetchAgain + kKept;
    case RebuildErrorKind::NotANumber: {
        // Field 1 is checked against the 32-bit range and any other field against the 16-bit one,
        // so the message quotes the range of the field that failed.
        const std::string range = error.fieldNumber == 1 ? "-2147483648 から 2147483647" : "-32768 から 32767";
        return where + "「" + error.detail + "」が " + range + " の整数ではありません。ファイルが壊れています。" +
               fetchAgain + kKept;
    }
    case RebuildErrorKind::FirstRowWithoutName:
        // Field 7 is named as the prefecture name; any other field number is named as the city
        // name.
        return where + "（" + (error.fieldNumber == 7 ? "都道府県名" : "市区町村名") +
               "）が空です。最初の行には都道府県名と市区町村名の両方が必要です。" + fetchAgain + kKept;
    case RebuildErrorKind::TooManyRows:
        return where + "で行数が多すぎます。読み込めるのは 999,999 行までです。" + fetchAgain + kKept;
    case RebuildErrorKind::LineTooLong:
        return where +
               "が長すぎます（改行のないまま 64 MB を超えています）。郵便番号のファイルではないか、壊れています。" +
               fetchAgain + kKept;
    case RebuildErrorKind::ZipEntryMissing:
        // The wording depends on which kind was looked for. Unknown, or any other value, falls to
        // the last message, which names both CSV files.
        if (error.sourceKind == SourceKind::Area)
            return where +
                   "に KEN_ALL.CSV が入っていません。郵便局のホームページからダウンロードした全国一括の郵便番号データ"
                   "（ken_all.zip）か、それを解凍した KEN_ALL.CSV を使って下さい。" +
                   kKept;
        if (error.sourceKind == SourceKind::Office)
            return where +
                   "に JIGYOSYO.CSV "
                   "が入っていません。郵便局のホームページからダウンロードした事業所の個別郵便番号データ"
                   "（jigyosyo.zip）か、それを解凍した JIGYOSYO.CSV を使って下さい。" +
                   kKept;
        return where +
               "に KEN_ALL.CSV も JIGYOSYO.CSV も入っていません。郵便局のホームページからダウンロードした郵便番号データ"
               "（ken_all.zip）か事業所の個別郵便番号データ（jigyosyo.zip）、またはそれを解凍した CSV ファイルを使って"
               "下さい。" +
               kKept;
    case RebuildErrorKind::ZipEntryAmbiguous:
        // detail carries how many entries of that name the zip holds; the CSV name appears twice,
        // once in the problem and once in the advice.
        return where + "に " + names.csv + " が " + error.detail + " 個入っていて、どれを読めばよいか分かりません。" +
               names.csv + " が 1 つだけ入った zip ファイルを使って下さい。" + kKept;
    case RebuildErrorKind::ZipHoldsBoth:
        return where +
               "に KEN_ALL.CSV と JIGYOSYO.CSV "
               "の両方が入っていて、どちらを読めばよいか分かりません。郵便局のホームページ"
               "からダウンロードした zip ファイルを、そのまま 1 つずつ指定して下さい。" +
               kKept;
    case RebuildErrorKind::ZipEntryEncrypted:
        return where + "はパスワードで暗号化されているので読めません。" + fetchAgain + kKept;
    case RebuildErrorKind::ZipTooLarge:
        return where + "は解凍すると " + error.detail +
               " バイトになり、郵便番号のファイルとして読める 256 MB を超えています。郵便番号のファイルではないか、"
               "壊れています。" +
               fetchAgain + kKept;
    case RebuildErrorKind::ZipDamaged:
        return where + "が壊れています（" + error.detail + "）。" + fetchAgain + kKept;
    case RebuildErrorKind::ZipReaderMissing:
        return "zip ファイルを読むためのライブラリ（" + error.detail + "）を読み込めないので、" + where +
               "を読めません。libzip をインストールするか、zip ファイルを解凍した " + names.csv + " を使って下さい。" +
               kKept;
    case RebuildErrorKind::OfficeFileAsAreaFile:
        return where + "には" + kAreaFile + "ではなく、" + kOfficeFile +
               "の内容が入っています。データのフォルダーでは、事業所のファイルは「JIGYOSYO.CSV」か「jigyosyo.zip」の"
               "名前にし、「KEN_ALL.CSV」（または「ken_all.zip」）には郵便局のホームページからダウンロードした郵便番号"
               "データを使って下さい。" +
               kKept;
    case RebuildErrorKind::AreaFileAsOfficeFile:
        return where + "には" + kOfficeFile + "ではなく、" + kAreaFile +
               "の内容が入っています。データのフォルダーでは、住所のファイルは「KEN_ALL.CSV」か「ken_all.zip」の名前に"
               "し、「JIGYOSYO.CSV」（または「jigyosyo.zip」）には郵便局のホームページからダウンロードした事業所の個別"
               "郵便番号データを使って下さい。" +
               kKept;
    case RebuildErrorKind::TwoFilesOfOneKind:
        // Neither name comes from where: detail and fileName give the two files. Office picks the
        // office file's description; any other kind picks the area file's.
        return "指定された 2 つのファイル（「" + error.detail + "」と「" + error.fileName + "」）は、どちらも" +
               (error.sourceKind == SourceKind::Office ? kOfficeFile : kAreaFile) +
               "です。指定できるのは、KEN_ALL.CSV（ken_all.zip）と JIGYOSYO.CSV（jigyosyo.zip）を 1 つずつです。" +
               kKept;
    case RebuildErrorKind::OfficeFileWithoutArea:
        // detail, when non-empty, is the data folder, shown in parentheses where the user is told
        // to put the area file.
        return where + "は" + kOfficeFile + "です。データの更新には" + kAreaFile +
               "も必要です。KEN_ALL.CSV か ken_all.zip も指定するか、データのフォルダー" +
               (error.detail.empty() ? "" : "（" + error.detail + "）") + "に入れて下さい。" + kKept;
    case RebuildErrorKind::HistoryUnreadable:
        return "これまでに廃止された郵便番号の記録" + where + "を読み込めません" +
               platform::ErrorReason(error.osError) + "。記録を失わないよう、更新を取りやめました。" +
               platform::Remedy(error.osError, "ファイルの読み取り権限を確かめて下さい。") + kKept;
    case RebuildErrorKind::CannotLock:
        return "データのフォルダーにロックファイル" + where + "を作れません" + platform::ErrorReason(error.osError) +
               "。データのフォルダーへの書き込み権限と、同じ名前のフォルダーがないかを確かめて下さい。" + kKept;
    case RebuildErrorKind::CannotWrite:
        return "新しいデータファイル" + where + "を書き込めません" + platform::ErrorReason(error.osError) +
               "。ディスクの空き容量と、データのフォルダーへの書き込み権限を確かめて下さい。" + kKept;
    case RebuildErrorKind::CannotReplace:
        // With an empty detail the message ends with kKept. Otherwise detail names an old file
        // that could not get its name back, so the folder is not as it was. The message then asks
        // the user to rename the files ending in ".old" instead of saying nothing changed.
        return "新しいデータファイル" + where + "を古いファイルと置き換えられません" +
               platform::ErrorReason(error.osError) + "。" +
               platform::Remedy(error.osError,
                                "データのフォルダーの権限と、同じ名前のフォルダーがないかを確かめて下さい。") +
               (error.detail.empty() ? kKept
                                     : "古いファイル（" + error.detail +
                                           "）を元の名前に戻せませんでした。データのフォルダーで、名前の後に「.old」"
                                           "が付いたファイルを元の名前に戻して下さい。");
    case RebuildErrorKind::OlderEdition:
        // The newline-ended lines from OlderSourceLines come first, one per older source, and the
        // reason and kKept follow them.
        return OlderSourceLines(error) +
               "古い版を読み込むと、その後に加わった郵便番号がデータからなくなるため、読み込みませんでした。" + kKept;
    }
    return {};
}

// Writes one line per entry of olderSources: the file, its kind (office or area), the chosen
// edition and the edition in use, both through DateText. An empty list gives an empty string.
std::string OlderSourceLines(const RebuildError& error)
{
    std::string lines;
    for (const OlderSource& source : error.olderSources)
        lines += "「" + source.fileName + "」（" +
                 (source.kind == SourceKind::Office ? "事業所の個別郵便番号" : "住所の郵便番号") + "）は " +
                 DateText(source.chosen) + " の版で、いまのデータ（" + DateText(source.inUse) +
                 " の版）より古いものです。\n";
    return lines;
}

} // namespace rebuild
