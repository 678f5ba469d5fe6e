#pragma once

#include "convert/answer.h"
#include "convert/layout.h"
#include "table/table.h"
#include "table/table_error.h"
#include "table/write.h"
#include "text/kana.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A converted list as it is shown and written: the input's rows and cells as they were, and the
// columns its direction adds after the last input column.
namespace convert {

enum class CodeFormat
{
    Dash,  // 123-4567
    Plain, // 1234567
};

// The code in the form asked for.
std::string FormatCode(std::string_view code, CodeFormat format);

// How the new columns are written.
struct NewColumnOptions
{
    CodeFormat codeFormat = CodeFormat::Dash;
    // A フリガナ column before 状態, in this form: of an address (ToCode) the furigana of the
    // address as written, of a code (ToAddress) that of its place (Place::furigana). None without.
    std::optional<text::KanaForm> furigana;
};

// The choices of the フリガナ column, as the list window offers them and convert's --furigana
// names them: なし (none, no word), カタカナ (katakana), ひらがな (hiragana), 半角カナ (half-width).
struct FuriganaChoice
{
    std::string_view caption;
    std::string_view word;
    std::optional<text::KanaForm> form;
};
std::span<const FuriganaChoice> FuriganaChoices();

// The texts of the columns the direction adds (NewColumnNames, in the same order) for one row:
// the names for the header row, empty texts for a row not answered.
std::vector<std::string> NewCells(const RowAnswer& answer, Direction direction, const NewColumnOptions& options);

// The column of the layout that holds a written code: ToAddress's one column, Check's codes.
std::optional<std::size_t> WrittenCodeColumn(const Layout& layout);

// The converted list: each row's cells as read (but a code that a spreadsheet kept without its
// leading zeros, written back whole in the form asked for), filled with empty cells up to the
// widest row, then its new cells. False when the text outgrows a table (table::kMaxTableBytes).
[[nodiscard]] bool BuildConvertedTable(const table::Table& list, const Layout& layout, const Answers& answers,
                                       const NewColumnOptions& options, table::Table& out);

enum class ListFormat
{
    Csv,
    Tsv,
    Xlsx,
};

// By the name's ending, as lists are read: .csv; .tsv or .txt; .xlsx. nullopt for any other.
std::optional<ListFormat> ListFormatOfPath(const std::string& path);

// Where a converted list is to be written, as the user asked.
struct SaveRequest
{
    std::string path;
    std::string inputPath; // the file the list was read from; empty for a pasted list
    // A format chosen apart from the name (a file chooser's type): a name without an ending gets
    // the format's (.xlsx, .csv); a name with an ending keeps it.
    std::optional<ListFormat> chosenFormat;
    std::optional<table::CsvEncoding> encoding; // of CSV and TSV; UTF-8 with a byte order mark unless given
};

enum class SaveRefusal
{
    None,
    UnknownEnding,    // the name ends in none of .csv, .tsv, .txt, .xlsx (and no format was chosen)
    SameAsInput,      // the file the list came from, which is never written over
    EncodingOfXlsx,   // an encoding asked for a workbook
};

struct SaveTarget
{
    SaveRefusal refusal = SaveRefusal::None;
    std::string path;
    ListFormat format = ListFormat::Xlsx;
    table::CsvEncoding encoding = table::CsvEncoding::Utf8WithBom;
};

// The file, format and encoding a converted list is written as, or why it is not: the command
// line's OUT and the window's save take the same.
SaveTarget ChooseSaveTarget(const SaveRequest& request);

// Where the window proposes to save first: beside the list's file, its name with 変換 after it
// (顧客.xlsx → 顧客_変換.xlsx), or 一括変換.xlsx for a pasted list.
std::string SuggestedSavePath(const std::string& inputPath);

// The last part of a path.
std::string FileNameOf(const std::string& path);

// Writes the converted list in place of the file at path, in the given format (the target holds
// its old bytes until the new ones are whole on the disk). CSV and tab-separated text in the
// encoding given; a workbook keeps the input's numbers as numbers, except in the columns the
// layout reads, writes the new cells as text but 候補数 as a number, and has the look of the
// sheet the list was read from (its name, its columns' widths; the new columns' widths fit their
// texts). The error names the file.
table::TableError WriteConvertedList(const table::Table& converted, const Layout& layout, std::size_t inputColumns,
                                     const std::string& path, ListFormat format, table::CsvEncoding encoding,
                                     const table::WriteOptions& options = {}, const table::SheetLook& look = {});

} // namespace convert
