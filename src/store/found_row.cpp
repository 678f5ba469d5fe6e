#include "store/found_row.h"

namespace store {

FoundRow AreaRow(const PostcodeRecord& record, int32_t recordNumber)
{
    FoundRow row;
    row.kind = RowKind::Area;
    row.recordNumber = recordNumber;
    row.record = AsOfficeRecord(record);
    return row;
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
