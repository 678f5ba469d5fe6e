#pragma once

#include "support/fixtures.h"

#include <string>
#include <vector>

namespace buildtest {

// One KEN_ALL.CSV line in the post office's layout: code page 932, quoted texts, CRLF; the row's
// readings as given.
inline std::string SourceLine(const testsupport::Row& row)
{
    using testsupport::Sjis;
    return "13101,\"100  \",\"" + row.code + "\",\"" + Sjis(row.prefectureReading) + "\",\"" +
           Sjis(row.cityReading) + "\",\"" + Sjis(row.townReading) + "\",\"" + Sjis(row.prefecture) + "\",\"" + Sjis(row.city) + "\",\"" + Sjis(row.town) +
           "\",0,0,1,0,0,0\r\n";
}

inline std::string SourceText(const std::vector<testsupport::Row>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += SourceLine(row);
    return text;
}

// One row of JIGYOSYO.CSV, in UTF-8.
struct OfficeRow
{
    std::string prefecture;
    std::string city;
    std::string town;
    std::string street;
    std::string name;
    std::string code;
    std::string nameReading = {}; // the file's reading of the name; a placeholder where none is given
};

// One JIGYOSYO.CSV line in the post office's layout: code page 932, quoted texts, CRLF.
inline std::string OfficeLine(const OfficeRow& row)
{
    using testsupport::Sjis;
    return "13101,\"" + Sjis(row.nameReading.empty() ? "ｶﾌﾞｼｷｶﾞｲｼﾔ" : row.nameReading) + "\",\"" + Sjis(row.name) + "\",\"" + Sjis(row.prefecture) + "\",\"" +
           Sjis(row.city) + "\",\"" + Sjis(row.town) + "\",\"" + Sjis(row.street) + "\",\"" + row.code +
           "\",\"100  \",\"" + Sjis("銀座") + "\",0,0,0\r\n";
}

inline std::string OfficeText(const std::vector<OfficeRow>& rows)
{
    std::string text;
    for (const auto& row : rows)
        text += OfficeLine(row);
    return text;
}

} // namespace buildtest
