#include "store/office_records.h"

#include <cassert>
#include <cstring>

namespace store {
namespace {

template <std::size_t N> void Put(char* record, FieldSpan span, const TextField<N>& field)
{
    assert(span.width == N);
    std::memcpy(record + span.at, field.data(), N);
}

template <std::size_t N> void Get(const char* record, FieldSpan span, TextField<N>& field)
{
    assert(span.width == N);
    std::memcpy(field.data(), record + span.at, N);
}

} // namespace

OfficeRecord BlankOfficeRecord()
{
    OfficeRecord r;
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
    Put(out, kOfficePrefecture, r.prefecture);
    Put(out, kOfficeCity, r.city);
    Put(out, kOfficeTown, r.town);
    Put(out, kOfficeCode, r.code);
    Put(out, kOfficeStreet, r.street);
    Put(out, kOfficeName, r.name);
}

void Decode(const char* in, OfficeRecord& r)
{
    Get(in, kOfficePrefecture, r.prefecture);
    Get(in, kOfficeCity, r.city);
    Get(in, kOfficeTown, r.town);
    Get(in, kOfficeCode, r.code);
    Get(in, kOfficeStreet, r.street);
    Get(in, kOfficeName, r.name);
}

void Encode(const RetiredRecord& r, char* out)
{
    Put(out, kRetiredCode, r.code);
    Put(out, kRetiredDate, r.retiredOn);
    Encode(r.last, out + kRetiredLast.at);
}

void Decode(const char* in, RetiredRecord& r)
{
    Get(in, kRetiredCode, r.code);
    Get(in, kRetiredDate, r.retiredOn);
    Decode(in + kRetiredLast.at, r.last);
}

void Encode(const ChangeRecord& r, char* out)
{
    Put(out, kChangeCode, r.code);
    out[kChangeKind.at] = r.change;
    out[kChangeSource.at] = r.source;
    PutInt32(out + kChangeRowsBefore.at, r.rowsBefore);
    PutInt32(out + kChangeRowsAfter.at, r.rowsAfter);
    Encode(r.before, out + kChangeBefore.at);
    Encode(r.after, out + kChangeAfter.at);
}

void Decode(const char* in, ChangeRecord& r)
{
    Get(in, kChangeCode, r.code);
    r.change = in[kChangeKind.at];
    r.source = in[kChangeSource.at];
    r.rowsBefore = GetInt32(in + kChangeRowsBefore.at);
    r.rowsAfter = GetInt32(in + kChangeRowsAfter.at);
    Decode(in + kChangeBefore.at, r.before);
    Decode(in + kChangeAfter.at, r.after);
}

} // namespace store
