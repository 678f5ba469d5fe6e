#pragma once

#include "convert/answer.h"
#include "store/found_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace convert {

// Parts the post office keeps in a town's field go to the note: its brackets (大通西 and
// （１～１９丁目）), a whole city's row (以下に掲載がない場合, 一円: no town), numbers right
// after a name (岡谷市の次に番地がくる場合). An office's town, with its street, stays whole.
void SplitNote(Place& place);

// A code's places in index order, with the rows that the post office continued a note over
// (its bracket closed on a later row of the code) joined into the first: 下丸屋町（御池通…、 and
// 御池通木屋町西入、…） are one town, whose note holds both.
void JoinContinuedRows(std::vector<Place>& places);

// Turns found rows (code page 932) into places (UTF-8). Rows of a list in order mostly share
// their prefecture and city, which are decoded again only when they differ from the last.
class PlaceDecoder
{
public:
    // An office's street follows its town and its name is the office name; a retired code's last
    // record shows the same way, with the date it was retired. An area row's note is split from
    // its town (SplitNote).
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
