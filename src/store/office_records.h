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
inline constexpr FieldSpan kOfficePrefecture{0, 10};
inline constexpr FieldSpan kOfficeCity{10, 30};
inline constexpr FieldSpan kOfficeTown{40, 80};
inline constexpr FieldSpan kOfficeCode{120, 10};
inline constexpr FieldSpan kOfficeStreet{130, 130};
inline constexpr FieldSpan kOfficeName{260, 160};

static_assert(Packed({kOfficePrefecture, kOfficeCity, kOfficeTown, kOfficeCode, kOfficeStreet, kOfficeName},
                     kOfficeRecordSize));
static_assert(kOfficePrefecture.width == sizeof(OfficeRecord::prefecture));
static_assert(kOfficeCity.width == sizeof(OfficeRecord::city));
static_assert(kOfficeTown.width == sizeof(OfficeRecord::town));
static_assert(kOfficeCode.width == sizeof(OfficeRecord::code));
static_assert(kOfficeStreet.width == sizeof(OfficeRecord::street));
static_assert(kOfficeName.width == sizeof(OfficeRecord::name));
// The area fields lie where a PostcodeRecord has them.
static_assert(kOfficePrefecture.at == kPostcodePrefecture.at && kOfficePrefecture.width == kPostcodePrefecture.width);
static_assert(kOfficeCity.at == kPostcodeCity.at && kOfficeCity.width == kPostcodeCity.width);
static_assert(kOfficeTown.at == kPostcodeTown.at && kOfficeTown.width == kPostcodeTown.width);
static_assert(kOfficeCode.at == kPostcodeCode.at && kOfficeCode.width == kPostcodeCode.width);
static_assert(kOfficeStreet.at == static_cast<std::size_t>(kPostcodeRecordSize));

// A code no longer in the data, with the record it last had. Sorted by the bytes of `code`, one
// per code.
struct RetiredRecord
{
    TextField<10> code{};
    TextField<10> retiredOn{}; // "2026-04-27": the date of the first edition without the code
    OfficeRecord last;         // an area code's first row in index order, street and name blank
};

inline constexpr int32_t kRetiredRecordSize = 440;
inline constexpr FieldSpan kRetiredCode{0, 10};
inline constexpr FieldSpan kRetiredDate{10, 10};
inline constexpr FieldSpan kRetiredLast{20, 420}; // an OfficeRecord
static_assert(Packed({kRetiredCode, kRetiredDate, kRetiredLast}, kRetiredRecordSize));
static_assert(kRetiredCode.width == sizeof(RetiredRecord::code));
static_assert(kRetiredDate.width == sizeof(RetiredRecord::retiredOn));
static_assert(kRetiredLast.width == static_cast<std::size_t>(kOfficeRecordSize));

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
inline constexpr FieldSpan kChangeCode{0, 10};
inline constexpr FieldSpan kChangeKind{10, 1};
inline constexpr FieldSpan kChangeSource{11, 1};
inline constexpr FieldSpan kChangeRowsBefore{12, 4};
inline constexpr FieldSpan kChangeRowsAfter{16, 4};
inline constexpr FieldSpan kChangeBefore{20, 420}; // an OfficeRecord
inline constexpr FieldSpan kChangeAfter{440, 420}; // an OfficeRecord
static_assert(Packed({kChangeCode, kChangeKind, kChangeSource, kChangeRowsBefore, kChangeRowsAfter, kChangeBefore,
                      kChangeAfter},
                     kChangeRecordSize));
static_assert(kChangeCode.width == sizeof(ChangeRecord::code));
static_assert(kChangeKind.width == sizeof(ChangeRecord::change));
static_assert(kChangeSource.width == sizeof(ChangeRecord::source));
static_assert(kChangeRowsBefore.width == sizeof(ChangeRecord::rowsBefore));
static_assert(kChangeRowsAfter.width == sizeof(ChangeRecord::rowsAfter));
static_assert(kChangeBefore.width == static_cast<std::size_t>(kOfficeRecordSize));
static_assert(kChangeAfter.width == static_cast<std::size_t>(kOfficeRecordSize));

// Every text field blank, as the records stand where a code had no row.
OfficeRecord BlankOfficeRecord();
// An area row in the office layout, street and name blank.
OfficeRecord AsOfficeRecord(const PostcodeRecord& area);
// The area fields of an office (or of an area row in the office layout): its first
// kPostcodeRecordSize bytes.
PostcodeRecord AreaPart(const OfficeRecord& office);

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
