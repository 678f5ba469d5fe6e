/*
 * Converts the office, retired-code and change records to and from their fixed-width bytes, and
 * moves the area fields between the area-row and office-row shapes. The retired and change
 * encoders hand the office part to the OfficeRecord encoder at the offset their spans give, so one
 * office layout serves all three files. Each Encode and its Decode visit the same spans in the
 * same way, so a record read back equals the one written.
 */
#include "store/office_records.h"

#include <cstring>

namespace store {

OfficeRecord BlankOfficeRecord()
{
    OfficeRecord r;
    // Half-width blanks, not the NULs that the fields' value-initialization leaves, so a side with
    // no row is stored in the files' own padding.
    r.prefecture.fill(' ');
    r.city.fill(' ');
    r.town.fill(' ');
    r.code.fill(' ');
    r.street.fill(' ');
    r.name.fill(' ');
    return r;
}

OfficeRecord AsOfficeRecord(const PostcodeRecord& area)
{
    OfficeRecord r = BlankOfficeRecord();
    // Each area field is copied whole; street and name keep the blanks from BlankOfficeRecord.
    r.prefecture = area.prefecture;
    r.city = area.city;
    r.town = area.town;
    r.code = area.code;
    return r;
}

PostcodeRecord AreaPart(const OfficeRecord& office)
{
    PostcodeRecord r;
    r.prefecture = office.prefecture;
    r.city = office.city;
    r.town = office.town;
    r.code = office.code;
    return r;
}

void Encode(const OfficeRecord& r, char* out)
{
    PutField(out, kOfficePrefecture, r.prefecture);
    PutField(out, kOfficeCity, r.city);
    PutField(out, kOfficeTown, r.town);
    PutField(out, kOfficeCode, r.code);
    PutField(out, kOfficeStreet, r.street);
    PutField(out, kOfficeName, r.name);
}

void Decode(const char* in, OfficeRecord& r)
{
    GetField(in, kOfficePrefecture, r.prefecture);
    GetField(in, kOfficeCity, r.city);
    GetField(in, kOfficeTown, r.town);
    GetField(in, kOfficeCode, r.code);
    GetField(in, kOfficeStreet, r.street);
    GetField(in, kOfficeName, r.name);
}

void Encode(const RetiredRecord& r, char* out)
{
    PutField(out, kRetiredCode, r.code);
    PutField(out, kRetiredDate, r.retiredOn);
    // The office part starts at byte 20 (kRetiredLast.at), and its own spans count from there, so
    // its street lands at byte 20 + 130 = 150 of the record.
    Encode(r.last, out + kRetiredLast.at);
}

void Decode(const char* in, RetiredRecord& r)
{
    GetField(in, kRetiredCode, r.code);
    GetField(in, kRetiredDate, r.retiredOn);
    Decode(in + kRetiredLast.at, r.last);
}

void Encode(const ChangeRecord& r, char* out)
{
    PutField(out, kChangeCode, r.code);
    // Kind and source are single raw bytes, so they are stored as they are with no padding.
    out[kChangeKind.at] = r.change;
    out[kChangeSource.at] = r.source;
    // Row counts go through PutInt32, keeping the files' 32-bit little-endian form.
    PutInt32(out + kChangeRowsBefore.at, r.rowsBefore);
    PutInt32(out + kChangeRowsAfter.at, r.rowsAfter);
    Encode(r.before, out + kChangeBefore.at);
    Encode(r.after, out + kChangeAfter.at);
}

void Decode(const char* in, ChangeRecord& r)
{
    GetField(in, kChangeCode, r.code);
    r.change = in[kChangeKind.at];
    r.source = in[kChangeSource.at];
    r.rowsBefore = GetInt32(in + kChangeRowsBefore.at);
    r.rowsAfter = GetInt32(in + kChangeRowsAfter.at);
    Decode(in + kChangeBefore.at, r.before);
    Decode(in + kChangeAfter.at, r.after);
}

} // namespace store
