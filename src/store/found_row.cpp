#include "store/found_row.h"

namespace store {

FoundRow AreaRow(const PostcodeRecord& record, int32_t recordNumber)
{
    FoundRow row;
    SetAreaRow(row, record, recordNumber);
    return row;
}

void SetAreaRow(FoundRow& row, const PostcodeRecord& record, int32_t recordNumber)
{
    // Every field its default first, so that a field added to the row starts empty here too;
    // then the record field by field: a whole blank record made first and copied in costs a
    // lookup of many codes a tenth of its time.
    row = FoundRow{};
    row.recordNumber = recordNumber;
    row.record.prefecture = record.prefecture;
    row.record.city = record.city;
    row.record.town = record.town;
    row.record.code = record.code;
    row.record.street.fill(' ');
    row.record.name.fill(' ');
}

FoundRow OfficeRow(const OfficeRecord& record, int32_t recordNumber)
{
    FoundRow row;
    row.kind = RowKind::Office;
    row.recordNumber = recordNumber;
    row.record = record;
    return row;
}

FoundRow RetiredRow(const RetiredRecord& retired)
{
    FoundRow row;
    row.kind = RowKind::Retired;
    row.record = retired.last;
    // The history's own code, whatever its last record holds.
    row.record.code = retired.code;
    row.retiredOn = retired.retiredOn;
    return row;
}

} // namespace store
