#pragma once

#include "convert/answer.h"
#include "store/records.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

// Turns stored records (code page 932) into places (UTF-8). Rows of a list in order mostly share
// their prefecture and city, which are decoded again only when they differ from the last.
class PlaceDecoder
{
public:
    void Decode(const store::PostcodeRecord& record, int32_t recordNumber, Place& place);

private:
    class LastDecoded
    {
    public:
        const std::string& ToUtf8(std::string_view cp932);

    private:
        std::string bytes;
        std::string utf8;
    };

    LastDecoded prefecture;
    LastDecoded city;
};

} // namespace convert
