/*
 * Holds the list window's texts for the user as UTF-8: its title, the open and save dialog titles
 * and filters, the paste and save-format errors, and the state line's hint, progress, result and
 * failure messages. Fixed texts are constexpr views; texts that carry a file name or a row count
 * are functions built in list_messages.cpp.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the list window tells the user (UTF-8).
namespace window {

inline constexpr std::string_view kListWindowTitle = "一括変換";

inline constexpr std::string_view kOpenListTitle = "変換する一覧を開く";
// Qt file-dialog filter syntax: entries are split by ;; and each extension is listed in both lower
// and upper case.
inline constexpr std::string_view kOpenListFilter =
    "一覧 (*.csv *.CSV *.tsv *.TSV *.txt *.TXT *.xlsx *.XLSX *.xlsm *.XLSM);;すべてのファイル (*)";
inline constexpr std::string_view kSaveListTitle = "変換した一覧を保存";
// One filter per save format; CannotSaveAsMessage names .csv, .tsv and .xlsx as the endings that
// can be saved.
inline constexpr std::string_view kSaveCsvUtf8Filter = "CSV UTF-8 (*.csv)";
inline constexpr std::string_view kSaveCsvCp932Filter = "CSV Shift_JIS (*.csv)";
inline constexpr std::string_view kSaveXlsxFilter = "Excel ブック (*.xlsx)";

inline constexpr std::string_view kNothingToPasteMessage =
    "クリップボードに文字がありません。表計算ソフトで列やセルの範囲をコピーしてから貼り付けて下さい。";
std::string CannotSaveAsMessage(const std::string& fileName);

// The state line under the table.
inline constexpr std::string_view kListHint =
    "住所か郵便番号の列を貼り付ける（Ctrl+V）か、CSV・Excel のファイルを開くかここにドロップして下さい。";
inline constexpr std::string_view kNoColumnState = "郵便番号や住所の列が見つかりませんでした。列と変換を選んで下さい。";
inline constexpr std::string_view kReadCancelledState = "読み込みを中止しました。表は前のままです。";
std::string ReadingState(std::size_t rows);
std::string ConvertingState(std::size_t done, std::size_t total);
std::string ConvertedState(std::size_t rows, std::size_t notFound, std::size_t several);
std::string ConvertCancelledState(std::size_t done, std::size_t total);
inline constexpr std::string_view kConvertFailedState = "データファイルを読めないため、変換を止めました。";
std::string SavingState(std::size_t done, std::size_t total);
std::string SavedState(const std::string& path);
inline constexpr std::string_view kSaveFailedState = "保存できませんでした。元のファイルはそのままです。";

} // namespace window
