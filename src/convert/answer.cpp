#include "convert/answer.h"

namespace convert {

bool Pick(RowAnswer& answer, std::size_t candidate)
{
    if (candidate >= answer.candidates.size())
        return false;
    answer.place = answer.candidates[candidate];
    answer.status = Status::Picked;
    return true;
}

} // namespace convert
