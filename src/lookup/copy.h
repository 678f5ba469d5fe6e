#pragma once

#include "lookup/search.h"
#include "store/data_files.h"
#include "store/fault.h"
#include "store/found_row.h"
#include "store/office_records.h"
#include "store/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Copy: the record behind a row of List3 and the clipboard text made from it.
namespace lookup {

// The option buttons that shape the copied text; the defaults are the start-up choices.
struct CopyOptions
{
    bool copyAddress = false;    // Option2 "住所"; else Option1 "番号", the code
    bool fullWidth = false;      // Option3 "全角"; else Option4 "半角"
    bool withDash = true;        // Option6 "－付"; else Option5 "－無"
    bool withPrefecture = false; // Option7 "府県名付"; else Option8 "府県名無"
    bool withBlanks = true;      // Option9 "市町で空白"; else Option10 "空白なし"
};

// Message when no row with a record behind it is chosen (UTF-8).
inline constexpr std::string_view kChooseRowMessage = "コピーするデータを選択して下さい";

// The record number an area row ends in: its last seven characters, leading blanks ignored.
// nullopt for a row that names no postcode record: an office's, a retired code's, a summary row.
std::optional<int32_t> SearchRowRecordNumber(std::string_view cp932Row);

// The postcode record behind the chosen row of List3: from the row itself for search rows,
// from the city's first record and the row's position for browse rows. nullopt when no row is
// chosen (rowIndex below 0) or the row names no postcode record.
std::optional<int32_t> ChosenRecordNumber(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                          int32_t firstPostcode);
// What the chosen row of List3 refers to, of any kind (see SearchRowReference); for browse rows
// the city's record at the row's position.
std::optional<RowReference> ChosenRow(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                      int32_t firstPostcode);

// Reads postcode record n of ubinno.dat; a number outside the file is a fault.
store::Fault ReadCopyRecord(const store::DataFolder& folder, int32_t recordNumber, store::PostcodeRecord& record);
// Reads the record a row refers to: a postcode record in the office layout (street and name
// blank), or an office's record of jigyosyo.dat. A retired row refers to none: damage.
store::Fault ReadRowRecord(const store::DataFolder& folder, const RowReference& row, store::OfficeRecord& record);

// The clipboard text (UTF-8) for a record under the options. The code forms are the code's
// alone; the address is the town directly followed by the street, and an office's name after
// it following one blank: " " with "半角", "　" with "全角".
std::string CopyText(const store::PostcodeRecord& record, const CopyOptions& options);
std::string CopyText(const store::OfficeRecord& record, const CopyOptions& options);

// "郵便番号 100-8111 は 2026年4月27日の版で廃止されました。コピーできる番号はありません。" (UTF-8);
// without the edition when it is not known.
std::string RetiredCodeMessage(std::string_view code, std::string_view editionUtf8);

// What Copy does with the chosen row of List3: the text for the clipboard, or the message the
// user gets instead (no row chosen, a retired code, a file that failed).
struct CopyOutcome
{
    std::optional<std::string> text; // UTF-8
    std::string message;             // UTF-8, when there is no text
};
CopyOutcome CopyChosenRow(const store::DataFolder& folder, bool listHoldsSearchRows, std::string_view cp932Row,
                          int32_t rowIndex, int32_t firstPostcode, const CopyOptions& options);

// The furigana of a place from the readings of its names (UTF-8): the prefecture's, the city's and
// the town's, each after a blank; of an office, its street as written and its name's reading
// after them. Empty where the names have no readings (the street alone is no furigana).
std::string JoinFurigana(std::string_view prefecture, std::string_view city, std::string_view town,
                         std::string_view street = {}, std::string_view officeName = {});

// JoinFurigana of a found row's readings, in full-width katakana.
std::string PlaceFurigana(const store::FoundRow& row);

// A row whose data has no readings (data built before there were readings gets them at its next
// update).
inline constexpr std::string_view kNoFuriganaMessage =
    "この行のフリガナはありません（フリガナのないデータは、次のデータ更新で読みが入ります）。";
// A retired code: the data keeps no reading of its last address.
inline constexpr std::string_view kRetiredFuriganaMessage = "廃止された郵便番号の行にフリガナはありません。";

// フリガナをコピー: the furigana of a row of List3 (PlaceFurigana), full-width katakana as forms ask
// for it; or the message instead (no such row, a summary row, a retired code, no readings, a file
// that failed).
CopyOutcome CopyChosenFurigana(const store::DataFolder& folder, bool listHoldsSearchRows, std::string_view cp932Row,
                               int32_t rowIndex, int32_t firstPostcode);

} // namespace lookup
