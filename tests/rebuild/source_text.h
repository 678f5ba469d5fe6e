#pragma once

#include "support/fixtures.h"

#include <string>
#include <vector>

namespace buildtest {

// One KEN_ALL.CSV line in the post office's layout: code page 932, quoted texts, CRLF.
inline std::string SourceLine(const testsupport::Row& row)
{
    using testsupport::Sjis;
    return "13101,\"100  \",\"" + row.code + "\",\"" + Sjis("ﾄｳｷｮｳﾄ") + "\",\"" + Sjis("ﾁﾖﾀﾞｸ") + "\",\"" +
           Sjis("ﾁﾖﾀﾞ") + "\",\"" + Sjis(row.prefecture) + "\",\"" + Sjis(row.city) + "\",\"" + Sjis(row.town) +
           "\",0,0,1,0,0,0\r\n";
}

inline std::string SourceText(const std::vector<testsupport::Row>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += SourceLine(row);
    return text;
}

} // namespace buildtest
