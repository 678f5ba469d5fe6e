/*
 * Builds the Japanese message a user sees for a TableError. Describe picks a sentence by kind and
 * fills it with the file and part from Source, the line, row or cell, and any sizes and limits. It
 * also adds the OS reason and remedy from the platform layer. Every writing kind ends with kKept,
 * the sentence saying the file was not rewritten.
 */
#include "table/table_error.h"

#include "platform/error_text.h"
#include "table/table.h"

namespace table {
namespace {

const std::string kKept = "ファイルは書き換えていません。";
const std::string kSaveAgain = "表計算ソフトで開き、CSV か Excel ブック（.xlsx）として保存し直して下さい。";

// 1048576 → "1,048,576"
std::string Grouped(uint64_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right every three digits: "1048576" takes one at offset 4, then one at
    // offset 1.
    for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return digits;
}

// A size in whole megabytes where it is one, else in bytes.
std::string Bytes(uint64_t bytes)
{
    constexpr uint64_t kMegabyte = uint64_t{1} << 20;
    // Only an exact multiple of 1 MB is shown in MB; 1,572,864 bytes stays in bytes rather than
    // becoming 1.5 MB.
    if (bytes >= kMegabyte && bytes % kMegabyte == 0)
        return Grouped(bytes / kMegabyte) + " MB";
    return Grouped(bytes) + " バイト";
}

bool IsWriting(TableErrorKind kind)
{
    // Relies on the enum's order: CannotWrite and every kind declared after it are writing errors.
    return kind >= TableErrorKind::CannotWrite;
}

// 「一覧.xlsx」の「xl/worksheets/sheet1.xml」, or what has no file name: pasted text read, a
// list encoded in memory.
std::string Source(const TableError& error)
{
    // With no file name, a writing error concerns a list encoded in memory, and a reading error
    // concerns pasted text.
    if (error.fileName.empty())
        return IsWriting(error.kind) ? "一覧" : "貼り付けたテキスト";
    std::string source = "「" + error.fileName + "」";
    if (!error.entryName.empty())
        source += "の「" + error.entryName + "」";
    return source;
}

// 12 行目、3 列目（C 列）のセル
std::string CellPlace(const TableError& error)
{
    const auto column = static_cast<std::size_t>(error.column);
    // row and column arrive counted from 1, so ColumnLetters gets the column counted from 0; row
    // 12 and column 3 give "12 行目、C 列（3 列目）のセル".
    return std::to_string(error.row) + " 行目、" + ColumnLetters(column - 1) + " 列（" + std::to_string(column) +
           " 列目）のセル";
}

// An encoding's name inside a sentence: Latin letters set off by spaces, Japanese not.
std::string Spaced(const std::string& name)
{
    // Only the first byte decides: below 0x80, as in "UTF-8", the name is set off with spaces; a
    // UTF-8 lead byte, as in "シフトJIS", is not.
    return !name.empty() && static_cast<unsigned char>(name[0]) < 0x80 ? " " + name + " " : name;
}

std::string Line(const TableError& error)
{
    return std::to_string(error.line) + " 行目";
}

} // namespace

std::string Describe(const TableError& error)
{
    const std::string source = Source(error);
    // An empty file name marks pasted text, which some kinds word differently.
    const bool pasted = error.fileName.empty();
    switch (error.kind) {
    case TableErrorKind::None:
        return {};
    case TableErrorKind::FileMissing:
        return source + "が見つかりません。ファイルの名前と場所を確かめて下さい。";
    case TableErrorKind::FileUnreadable:
        // A detail, when given, is shown in place of the OS reason and its remedy.
        if (!error.detail.empty())
            return source + "を読み込めません（" + error.detail + "）。一覧の入ったファイルを選んで下さい。";
        return source + "を読み込めません" + platform::ErrorReason(error.osError) + "。" +
               platform::Remedy(error.osError,
                                "ファイルの読み取り権限と、ほかのプログラムが使用していないかを確かめて下さい。");
    case TableErrorKind::FileChanged:
        return source + "が読み込みの途中で変わりました。ほかのプログラムがファイルを保存し終えてから、もう一度読み込ん"
                        "で下さい。";
    case TableErrorKind::Empty:
        if (pasted)
            return "貼り付けたテキストが空です。表計算ソフトでセルを選んでコピーしてから貼り付けて下さい。";
        return source + "には文字の入ったセルがありません。一覧の入ったファイルを選んで下さい。";
    case TableErrorKind::UnsupportedFormat:
        return source + "は読めない種類のファイルです" + (error.detail.empty() ? "" : "（" + error.detail + "）") +
               "。読めるのは CSV（.csv）、タブ区切りのテキスト（.tsv、.txt）、Excel ブック（.xlsx）です。" + kSaveAgain;
    case TableErrorKind::NotText:
        return source + "の " + Line(error) + "に NUL 文字があります。文字だけのファイル（CSV）ではありません。" +
               kSaveAgain;
    case TableErrorKind::Utf16:
        return source +
               "は UTF-16（Unicode テキスト）で書かれています。読めるのは UTF-8 とシフトJIS（コードページ 932）の"
               "ファイルです。表計算ソフトで「CSV UTF-8（コンマ区切り）」として保存し直して下さい。";
    case TableErrorKind::BadEncoding:
        if (pasted)
            return "貼り付けたテキストの " + Line(error) +
                   "に、UTF-8 の文字でないバイトがあります。コピーし直してから貼り付けて下さい。";
        if (error.detail.empty())
            return source + "の " + Line(error) +
                   "は、UTF-8 としてもシフトJIS（コードページ 932）としても読めません。文字のファイルでないか、"
                   "壊れています。表計算ソフトで開けるか確かめ、CSV として保存し直して下さい。";
        // The detail names the encoding the text was taken to be in, and the line is where it
        // stops being that encoding; with no detail, the deciding line was in neither encoding.
        return source + "は" + Spaced(error.detail) + "で書かれていますが、" + Line(error) + "は" +
               Spaced(error.detail) +
               "ではありません。文字コードの違う部分が混ざっています。表計算ソフトかテキストエディターで、ファイル"
               "全体を UTF-8 かシフトJIS（コードページ 932）で保存し直して下さい。";
    case TableErrorKind::UnterminatedQuote:
        return source + "の " + Line(error) +
               "で始まる引用符（\"）が最後まで閉じていません。引用符で始まるセルは引用符で閉じて下さい（セルの中の"
               "引用符は \"\" と二つ重ねます）。";
    case TableErrorKind::TooLarge:
        return source + "は " + Bytes(error.size) + " あり、読み込める " + Bytes(error.limit) +
               " を超えています。ファイルを分けてから読み込んで下さい。";
    case TableErrorKind::TooManyRows:
        return source + "の行が多すぎます。読み込めるのは " + Grouped(error.limit) +
               " 行までです。ファイルを分けてから読み込んで下さい。";
    case TableErrorKind::TooManyColumns:
        // A text reader gives a line, while the workbook reader has no line and gives the row
        // instead.
        return source + "の " + (error.line > 0 ? Line(error) : std::to_string(error.row) + " 行目") +
               "の列が多すぎます。読み込めるのは " + Grouped(error.limit) +
               " 列までです。使わない列を削除してから読み込んで下さい。";
    case TableErrorKind::TooManyCells:
        return source + "のセルが多すぎます。読み込めるのは合わせて " + Grouped(error.limit) +
               " 個までです。使わない列を削除するか、ファイルを分けてから読み込んで下さい。";
    case TableErrorKind::XlsxDamaged:
        return source + "は壊れているか、Excel ブック（.xlsx）ではありません" +
               (error.detail.empty() ? "" : "（" + error.detail + "）") +
               "。表計算ソフトで開けるか確かめ、Excel ブック（.xlsx）として保存し直して下さい。";
    case TableErrorKind::XlsxEncrypted:
        return source +
               "はパスワードで保護されているので読めません。Excel で開き、パスワードを設定せずに保存し直してから"
               "読み込んで下さい。";
    case TableErrorKind::OldExcel:
        return source +
               "は古い形式の Excel ブック（.xls）か、ほかのプログラムのファイルです。Excel で開き、Excel ブック"
               "（.xlsx）か CSV として保存し直して下さい。";
    case TableErrorKind::XlsxNoSheet:
        return source + "にはワークシートがありません。一覧をワークシートに入れて保存し直して下さい。";
    case TableErrorKind::XlsxReaderMissing:
        return "Excel ブック（.xlsx）を開くためのライブラリ（" + error.detail + "）を読み込めないので、" + source +
               "を読めません。そのライブラリをインストールするか、ブックを CSV として保存してから読み込んで下さい。";
    case TableErrorKind::XlsxTooLarge:
        // With no part named, size is the total unpacked when it first passed the limit, so the
        // sentence says the parts together come to more; with a part named, it is that part's
        // stated size.
        return source + "は展開すると" + (error.entryName.empty() ? "合わせて " : " ") + Bytes(error.size) +
               (error.entryName.empty() ? " を超え" : " になり") + "、読み込める " + Bytes(error.limit) +
               " を超えています。一覧のブックとしては大きすぎるので、壊れているか一覧ではないファイルです。"
               "ファイルを確かめ、大きな一覧はファイルを分けて下さい。";
    case TableErrorKind::Cancelled:
        return source + "の読み書きを中止しました。";
    case TableErrorKind::CannotWrite:
        // The OS reason and the detail, when present, follow the source; WriteCsvFile sets osError
        // only for this kind.
        return source + "に書き込めません" + platform::ErrorReason(error.osError) +
               (error.detail.empty() ? "" : "（" + error.detail + "）") + "。" +
               platform::Remedy(error.osError,
                                "保存先のフォルダーへの書き込み権限と、ディスクの空き容量を確かめて下さい。") +
               kKept;
    case TableErrorKind::NotInCp932:
        // detail holds the character itself, which is quoted in the message.
        return source + "の " + CellPlace(error) + "の文字「" + error.detail +
               "」は、シフトJIS（コードページ 932）では書けません。UTF-8 で保存するか、その文字を書き換えて下さい。" +
               kKept;
    case TableErrorKind::InvalidText:
        return source + "の " + CellPlace(error) + "に、ファイルに書けない文字（NUL か壊れた文字）があります。" + kKept;
    case TableErrorKind::CellTooLong:
        return source + "の " + CellPlace(error) + "は " + Grouped(error.size) +
               " 文字あり、Excel ブックのセルに入る " + Grouped(error.limit) +
               " 文字を超えています。CSV で保存するか、セルを短くして下さい。" + kKept;
    case TableErrorKind::TooManyRowsForXlsx:
        // The counts come before the source because they concern the whole list, not one cell.
        return "一覧が " + Grouped(error.size) + " 行あり、Excel ブックに書ける " + Grouped(error.limit) +
               " 行を超えています。" + source + "には書けません。CSV で保存して下さい。" + kKept;
    case TableErrorKind::TooManyColumnsForXlsx:
        return "一覧が " + Grouped(error.size) + " 列あり、Excel ブックに書ける " + Grouped(error.limit) +
               " 列を超えています。" + source + "には書けません。CSV で保存して下さい。" + kKept;
    case TableErrorKind::XlsxWriterMissing:
        return "Excel ブック（.xlsx）を書くためのライブラリ（" + error.detail + "）を読み込めないので、" + source +
               "には書けません。そのライブラリをインストールするか、CSV で保存して下さい。" + kKept;
    }
    // Reached only for a value outside the declared kinds; every declared kind returns inside the
    // switch.
    return {};
}

} // namespace table
