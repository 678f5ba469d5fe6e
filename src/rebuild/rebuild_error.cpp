#include "rebuild/rebuild_error.h"

#include <cstring>

namespace rebuild {
namespace {

const std::string kKept = "データファイルは元のままです。";
const std::string kFetchAgain = "郵便局のホームページから郵便番号データ（ken_all.zip）をダウンロードし直して下さい。";

std::string Reason(int osError)
{
    if (osError == 0)
        return {};
    return "（" + std::string(std::strerror(osError)) + "）";
}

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

std::string Describe(const RebuildError& error)
{
    const std::string where = Where(error);
    switch (error.kind) {
    case RebuildErrorKind::None:
        return {};
    case RebuildErrorKind::SourceMissing:
        return "データのフォルダー" + (error.detail.empty() ? "" : "（" + error.detail + "）") +
               "に「KEN_ALL.CSV」も「ken_all.zip」もありません。郵便局のホームページから郵便番号データ（ken_all.zip）を"
               "ダウンロードし、このフォルダーに入れて下さい。" +
               kKept;
    case RebuildErrorKind::SourceFileMissing:
        return where + "が見つかりません。ファイルの名前と場所を確かめて下さい。" + kKept;
    case RebuildErrorKind::SourceUnreadable:
        return where + "を読み込めません" + Reason(error.osError) +
               "。ファイルの読み取り権限と、ほかのプログラムが使用していないかを確かめて下さい。" + kKept;
    case RebuildErrorKind::SourceEmpty:
        return where + "が空です。" + kFetchAgain + kKept;
    case RebuildErrorKind::Utf8Edition:
        return where +
               "は UTF-8 版のファイルです。読み込めるのはシフトJIS（コードページ 932）版だけです。"
               "郵便局のホームページからシフトJIS版の KEN_ALL.CSV をダウンロードし直して下さい。" +
               kKept;
    case RebuildErrorKind::InvalidBytes:
        return where + "に、シフトJIS（コードページ 932）の文字でないバイト（" + error.detail +
               "）があります。ファイルが壊れています。" + kFetchAgain + kKept;
    case RebuildErrorKind::EmptyLine:
        return where + "が空の行です。どの行にも 15 個の項目が必要です。空の行を削除するか、" + kFetchAgain + kKept;
    case RebuildErrorKind::FieldCount:
        return where + "の項目が 15 個ではなく " + error.detail + " 個です。ファイルが壊れています。" + kFetchAgain +
               kKept;
    case RebuildErrorKind::UnterminatedQuote:
        return where + "の引用符（\"）が行の終わりまでに閉じていません。ファイルが壊れています。" + kFetchAgain + kKept;
    case RebuildErrorKind::TextAfterQuote:
        return where + "で、閉じた引用符（\"）の後にコンマ以外の文字（" + error.detail +
               "）があります。ファイルが壊れています。" + kFetchAgain + kKept;
    case RebuildErrorKind::NotANumber: {
        const std::string range = error.fieldNumber == 1 ? "-2147483648 から 2147483647" : "-32768 から 32767";
        return where + "「" + error.detail + "」が " + range + " の整数ではありません。ファイルが壊れています。" +
               kFetchAgain + kKept;
    }
    case RebuildErrorKind::FirstRowWithoutName:
        return where + "（" + (error.fieldNumber == 7 ? "都道府県名" : "市区町村名") +
               "）が空です。最初の行には都道府県名と市区町村名の両方が必要です。" + kFetchAgain + kKept;
    case RebuildErrorKind::TooManyRows:
        return where + "で行数が多すぎます。読み込めるのは 999,999 行までです。" + kFetchAgain + kKept;
    case RebuildErrorKind::LineTooLong:
        return where +
               "が長すぎます（改行のないまま 64 MB を超えています）。郵便番号のファイルではないか、壊れています。" +
               kFetchAgain + kKept;
    case RebuildErrorKind::ZipEntryMissing:
        return where +
               "に KEN_ALL.CSV が入っていません。郵便局のホームページからダウンロードした全国一括の郵便番号データ"
               "（ken_all.zip）か、それを解凍した KEN_ALL.CSV を使って下さい。" +
               kKept;
    case RebuildErrorKind::ZipEntryAmbiguous:
        return where + "に KEN_ALL.CSV が " + error.detail +
               " 個入っていて、どれを読めばよいか分かりません。KEN_ALL.CSV が 1 つだけ入った zip "
               "ファイルを使って下さい。" +
               kKept;
    case RebuildErrorKind::ZipEntryEncrypted:
        return where + "はパスワードで暗号化されているので読めません。" + kFetchAgain + kKept;
    case RebuildErrorKind::ZipTooLarge:
        return where + "は解凍すると " + error.detail +
               " バイトになり、郵便番号のファイルとして読める 256 MB を超えています。郵便番号のファイルではないか、"
               "壊れています。" +
               kFetchAgain + kKept;
    case RebuildErrorKind::ZipDamaged:
        return where + "が壊れています（" + error.detail + "）。" + kFetchAgain + kKept;
    case RebuildErrorKind::ZipReaderMissing:
        return "zip ファイルを読むためのライブラリ（" + error.detail + "）を読み込めないので、" + where +
               "を読めません。libzip をインストールするか、zip ファイルを解凍した KEN_ALL.CSV を使って下さい。" + kKept;
    case RebuildErrorKind::CannotLock:
        return "データのフォルダーにロックファイル" + where + "を作れません" + Reason(error.osError) +
               "。データのフォルダーへの書き込み権限と、同じ名前のフォルダーがないかを確かめて下さい。" + kKept;
    case RebuildErrorKind::CannotWrite:
        return "新しいデータファイル" + where + "を書き込めません" + Reason(error.osError) +
               "。ディスクの空き容量と、データのフォルダーへの書き込み権限を確かめて下さい。" + kKept;
    case RebuildErrorKind::CannotReplace:
        return "新しいデータファイル" + where + "を古いファイルと置き換えられません" + Reason(error.osError) +
               "。データのフォルダーの権限と、同じ名前のフォルダーがないかを確かめて下さい。" +
               (error.detail.empty() ? kKept
                                     : "古いファイル（" + error.detail +
                                           "）を元の名前に戻せませんでした。データのフォルダーで、名前の後に「.old」"
                                           "が付いたファイルを元の名前に戻して下さい。");
    }
    return {};
}

} // namespace rebuild
