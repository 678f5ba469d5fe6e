#include "store/office_records.h"

#include <cstring>

namespace store {
namespace {

template <std::size_t N> void Blank(TextField<N>& field)
{
    field.fill(' ');
}

template <std::size_t N> char* Put(char* out, const TextField<N>& field)
{
    std::memcpy(out, field.data(), N);
    return out + N;
}

template <std::size_t N> const char* Get(const char* in, TextField<N>& field)
{
    std::memcpy(field.data(), in, N);
    return in + N;
}

} // namespace

OfficeRecord BlankOfficeRecord()
{
    OfficeRecord r;
    Blank(r.prefecture);
    Blank(r.city);
    Blank(r.town);
    Blank(r.code);
    Blank(r.street);
    Blank(r.name);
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

void Encode(const OfficeRecord& r, char* out)
{
    out = Put(out, r.prefecture);
    out = Put(out, r.city);
    out = Put(out, r.town);
    out = Put(out, r.code);
    out = Put(out, r.street);
    Put(out, r.name);
}

void Decode(const char* in, OfficeRecord& r)
{
    in = Get(in, r.prefecture);
    in = Get(in, r.city);
    in = Get(in, r.town);
    in = Get(in, r.code);
    in = Get(in, r.street);
    Get(in, r.name);
}

void Encode(const RetiredRecord& r, char* out)
{
    Put(out + kRetiredCodeOffset, r.code);
    Put(out + kRetiredDateOffset, r.retiredOn);
    Encode(r.last, out + kRetiredRecordOffset);
}

void Decode(const char* in, RetiredRecord& r)
{
    Get(in + kRetiredCodeOffset, r.code);
    Get(in + kRetiredDateOffset, r.retiredOn);
    Decode(in + kRetiredRecordOffset, r.last);
}

void Encode(const ChangeRecord& r, char* out)
{
    Put(out + kChangeCodeOffset, r.code);
    out[kChangeKindOffset] = r.change;
    out[kChangeSourceOffset] = r.source;
    PutInt32(out + kChangeRowsBeforeOffset, r.rowsBefore);
    PutInt32(out + kChangeRowsAfterOffset, r.rowsAfter);
    Encode(r.before, out + kChangeBeforeOffset);
    Encode(r.after, out + kChangeAfterOffset);
}

void Decode(const char* in, ChangeRecord& r)
{
    Get(in + kChangeCodeOffset, r.code);
    r.change = in[kChangeKindOffset];
    r.source = in[kChangeSourceOffset];
    r.rowsBefore = GetInt32(in + kChangeRowsBeforeOffset);
    r.rowsAfter = GetInt32(in + kChangeRowsAfterOffset);
    Decode(in + kChangeBeforeOffset, r.before);
    Decode(in + kChangeAfterOffset, r.after);
}

} // namespace store
