#pragma once

#include "store/records.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Byte layouts of the files beside the four: the large offices' codes (jigyosyo.dat, indexed by
// jigyoind.dat in IndexRecords), the history of retired codes (haishi.dat) and the last update's
// changes (henko.dat). Same rules as the four: code page 932 texts left-aligned and filled with
// half-width blanks, numbers 32-bit little-endian, no header.
namespace store {

// One row of JIGYOSYO.CSV. Its first kPostcodeRecordSize bytes are laid out as a PostcodeRecord,
// so that Decode into a PostcodeRecord reads an office as the area row it lies in.
struct OfficeRecord
{
    TextField<10> prefecture{};
    TextField<30> city{};
    TextField<80> town{};
    TextField<10> code{};
    TextField<130> street{}; // the part after the town: block, lot, building, floor
    TextField<160> name{};
};

inline constexpr int32_t kOfficeRecordSize = 420;
inline constexpr std::size_t kOfficePrefectureOffset = 0;
inline constexpr std::size_t kOfficeCityOffset = 10;
inline constexpr std::size_t kOfficeTownOffset = 40;
inline constexpr std::size_t kOfficeCodeOffset = 120;
inline constexpr std::size_t kOfficeStreetOffset = 130;
inline constexpr std::size_t kOfficeNameOffset = 260;

static_assert(kOfficeCityOffset == kOfficePrefectureOffset + sizeof(OfficeRecord::prefecture));
static_assert(kOfficeTownOffset == kOfficeCityOffset + sizeof(OfficeRecord::city));
static_assert(kOfficeCodeOffset == kOfficeTownOffset + sizeof(OfficeRecord::town));
static_assert(kOfficeStreetOffset == kOfficeCodeOffset + sizeof(OfficeRecord::code));
static_assert(kOfficeStreetOffset == static_cast<std::size_t>(kPostcodeRecordSize));
static_assert(kOfficeNameOffset == kOfficeStreetOffset + sizeof(OfficeRecord::street));
static_assert(kOfficeRecordSize == static_cast<int32_t>(kOfficeNameOffset + sizeof(OfficeRecord::name)));
static_assert(sizeof(PostcodeRecord::prefecture) == sizeof(OfficeRecord::prefecture) &&
              sizeof(PostcodeRecord::city) == sizeof(OfficeRecord::city) &&
              sizeof(PostcodeRecord::town) == sizeof(OfficeRecord::town) &&
              sizeof(PostcodeRecord::code) == sizeof(OfficeRecord::code));

// A code no longer in the data, with the record it last had. Sorted by the bytes of `code`, one
// per code.
struct RetiredRecord
{
    TextField<10> code{};
    TextField<10> retiredOn{}; // "2026-04-27": the date of the first edition without the code
    OfficeRecord last;         // an area code's first row in index order, street and name blank
};

inline constexpr int32_t kRetiredRecordSize = 440;
inline constexpr std::size_t kRetiredCodeOffset = 0;
inline constexpr std::size_t kRetiredDateOffset = 10;
inline constexpr std::size_t kRetiredRecordOffset = 20;
static_assert(kRetiredDateOffset == kRetiredCodeOffset + sizeof(RetiredRecord::code));
static_assert(kRetiredRecordOffset == kRetiredDateOffset + sizeof(RetiredRecord::retiredOn));
static_assert(kRetiredRecordSize == static_cast<int32_t>(kRetiredRecordOffset) + kOfficeRecordSize);

inline constexpr char kChangeAdded = 'A';
inline constexpr char kChangeRetired = 'R';
inline constexpr char kChangeChanged = 'C';
inline constexpr char kSourceArea = 'K';   // a code of KEN_ALL.CSV
inline constexpr char kSourceOffice = 'J'; // a code of JIGYOSYO.CSV

// One code that the last update added, retired or changed. Sorted by the bytes of `code`, then
// `change`, then `source`.
struct ChangeRecord
{
    TextField<10> code{};
    char change = ' '; // kChangeAdded, kChangeRetired, kChangeChanged
    char source = ' '; // kSourceArea, kSourceOffice
    int32_t rowsBefore = 0;
    int32_t rowsAfter = 0;
    // A changed code's first old row that the new rows lack (else its first old row) and first
    // new row that the old rows lack (else its first new row), in index order; all blanks where
    // the code had no row. Area rows have street and name blank.
    OfficeRecord before;
    OfficeRecord after;
};

inline constexpr int32_t kChangeRecordSize = 860;
inline constexpr std::size_t kChangeCodeOffset = 0;
inline constexpr std::size_t kChangeKindOffset = 10;
inline constexpr std::size_t kChangeSourceOffset = 11;
inline constexpr std::size_t kChangeRowsBeforeOffset = 12;
inline constexpr std::size_t kChangeRowsAfterOffset = 16;
inline constexpr std::size_t kChangeBeforeOffset = 20;
inline constexpr std::size_t kChangeAfterOffset = 440;
static_assert(kChangeKindOffset == kChangeCodeOffset + sizeof(ChangeRecord::code));
static_assert(kChangeSourceOffset == kChangeKindOffset + sizeof(ChangeRecord::change));
static_assert(kChangeRowsBeforeOffset == kChangeSourceOffset + sizeof(ChangeRecord::source));
static_assert(kChangeRowsAfterOffset == kChangeRowsBeforeOffset + sizeof(ChangeRecord::rowsBefore));
static_assert(kChangeBeforeOffset == kChangeRowsAfterOffset + sizeof(ChangeRecord::rowsAfter));
static_assert(kChangeAfterOffset == kChangeBeforeOffset + static_cast<std::size_t>(kOfficeRecordSize));
static_assert(kChangeRecordSize == static_cast<int32_t>(kChangeAfterOffset) + kOfficeRecordSize);

// Every text field blank, as the records stand where a code had no row.
OfficeRecord BlankOfficeRecord();
// An area row in the office layout, street and name blank.
OfficeRecord AsOfficeRecord(const PostcodeRecord& area);

void Encode(const OfficeRecord& r, char* out);
void Encode(const RetiredRecord& r, char* out);
void Encode(const ChangeRecord& r, char* out);
void Decode(const char* in, OfficeRecord& r);
void Decode(const char* in, RetiredRecord& r);
void Decode(const char* in, ChangeRecord& r);

template <> inline constexpr int32_t kRecordSize<OfficeRecord> = kOfficeRecordSize;
template <> inline constexpr int32_t kRecordSize<RetiredRecord> = kRetiredRecordSize;
template <> inline constexpr int32_t kRecordSize<ChangeRecord> = kChangeRecordSize;

} // namespace store
