#pragma once

#include "convert/tally.h"

#include <cstddef>
#include <string>
#include <string_view>

// What the list window tells the user (UTF-8), for every face that draws it.
namespace ui {

inline constexpr std::string_view kListWindowTitle = "一括変換";

inline constexpr std::string_view kOpenListTitle = "変換する一覧を開く";
inline constexpr std::string_view kOpenListFilter =
    "一覧 (*.csv *.CSV *.tsv *.TSV *.txt *.TXT *.xlsx *.XLSX *.xlsm *.XLSM);;すべてのファイル (*)";
inline constexpr std::string_view kSaveListTitle = "変換した一覧を保存";
inline constexpr std::string_view kSaveCsvUtf8Filter = "CSV UTF-8 (*.csv)";
inline constexpr std::string_view kSaveCsvCp932Filter = "CSV Shift_JIS (*.csv)";
inline constexpr std::string_view kSaveXlsxFilter = "Excel ブック (*.xlsx)";

inline constexpr std::string_view kNothingToPasteMessage =
    "クリップボードに文字がありません。表計算ソフトで列やセルの範囲をコピーしてから貼り付けて下さい。";
std::string CannotSaveAsMessage(const std::string& fileName);
std::string SaveOverTheListMessage(const std::string& fileName);

// Closing the window (or the program) with converted rows that were not saved.
inline constexpr std::string_view kUnsavedQuestion =
    "変換した一覧をまだ保存していません。保存せずに閉じますか？\n\n"
    "「いいえ」を選ぶと一括変換の画面に戻ります。保存（Ctrl+S）かコピー（Ctrl+C）で結果を残せます。";

// The state line under the table.
inline constexpr std::string_view kListHint =
    "住所か郵便番号の列を貼り付ける（Ctrl+V）か、CSV・Excel のファイルを開くかここにドロップして下さい。";
inline constexpr std::string_view kNoColumnState = "郵便番号や住所の列が見つかりませんでした。列と変換を選んで下さい。";
inline constexpr std::string_view kNoCodeColumnState =
    "照合する郵便番号の列が見つかりませんでした。郵便番号の列を選んで下さい。";
inline constexpr std::string_view kReadCancelledState = "読み込みを中止しました。表は前のままです。";
std::string ReadingState(std::size_t rows);
// A file or a pasted text that was refused: why, in the words of its message.
std::string ReadFailedState(const std::string& why);
std::string ConvertingState(std::size_t done, std::size_t total);
// The rows converted, counted as the command line counts them.
std::string ConvertedState(const convert::Tally& tally);
std::string ConvertCancelledState(std::size_t done, std::size_t total);
inline constexpr std::string_view kConvertFailedState = "データファイルを読めないため、変換を止めました。";
std::string RowConvertedAgainState(std::size_t row, const std::string& label);
std::string SavingState(std::size_t done, std::size_t total);
std::string SavedState(const std::string& path);
inline constexpr std::string_view kSaveFailedState = "保存できませんでした。元のファイルはそのままです。";

} // namespace ui
