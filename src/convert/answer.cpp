/*
 * Pick replaces place with the chosen candidate and marks the row Picked; a written code that was
 * compared is checked again against the new place.
 */
#include "convert/answer.h"

namespace convert {

bool Pick(RowAnswer& answer, std::size_t candidate)
{
    if (candidate >= answer.candidates.size())
        return false;
    answer.place = answer.candidates[candidate];
    answer.status = Status::Picked;
    if (answer.check != Check::None && answer.check != Check::NoCode)
        answer.check = answer.place.code == answer.writtenCode ? Check::Match : Check::Mismatch;
    return true;
}

} // namespace convert
