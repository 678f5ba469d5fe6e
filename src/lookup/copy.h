#pragma once

#include "store/data_files.h"
#include "store/fault.h"
#include "store/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Copy: the postcode record behind a row of List3 and the clipboard text made from it.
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

// The record number a search row ends in: its last seven characters, leading blanks ignored.
// nullopt for a row that names no record, such as the summary row.
std::optional<int32_t> SearchRowRecordNumber(std::string_view cp932Row);

// The record behind the chosen row of List3: from the row itself for search rows, from the
// city's first record and the row's position for browse rows. nullopt when no row is chosen
// (rowIndex below 0) or the row names no record (the summary row).
std::optional<int32_t> ChosenRecordNumber(bool listHoldsSearchRows, std::string_view cp932Row, int32_t rowIndex,
                                          int32_t firstPostcode);

// Reads postcode record n of ubinno.dat; a number outside the file is a fault.
store::Fault ReadCopyRecord(const store::DataFolder& folder, int32_t recordNumber, store::PostcodeRecord& record);

// The clipboard text (UTF-8) for a record under the options.
std::string CopyText(const store::PostcodeRecord& record, const CopyOptions& options);

} // namespace lookup
