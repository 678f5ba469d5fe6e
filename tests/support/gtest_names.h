#pragma once

#include <string>

namespace testsupport {

// Names each row of a parameterised test after its `name` member, so a failure names its case.
struct CaseName
{
    template <typename Info>
    std::string operator()(const Info& row) const
    {
        return row.param.name;
    }
};

} // namespace testsupport
