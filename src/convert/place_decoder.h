#pragma once

#include "convert/answer.h"
#include "store/found_row.h"

#include <string>
#include <string_view>

namespace convert {

// Turns found rows (code page 932) into places (UTF-8). Rows of a list in order mostly share
// their prefecture and city, which are decoded again only when they differ from the last.
class PlaceDecoder
{
public:
    // An office's street follows its town and its name is the office name; a retired code's last
    // record shows the same way, with the date it was retired.
    void Decode(const store::FoundRow& row, Place& place);

private:
    // The text of the last bytes it was given, made again only for other bytes.
    class LastDecoded
    {
    public:
        const std::string& ToUtf8(std::string_view cp932);
        const std::string& ToKatakana(std::string_view cp932Reading);

    private:
        template <typename Make> const std::string& Text(std::string_view cp932, Make make);
        std::string bytes;
        std::string utf8;
    };

    LastDecoded prefecture;
    LastDecoded city;
    LastDecoded prefectureKana;
    LastDecoded cityKana;
};

} // namespace convert
