#pragma once

#include "store/data_files.h"
#include "store/fault.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The address search by sound: kana text against the readings of the names (yomi.dat, cityyomi.dat
// and jigyoyomi.dat), as the post office's files write them in half-width katakana.
namespace lookup {

// The text as a reading is searched, in code page 932: half-width katakana with the voiced marks
// apart, small kana as large (the offices' file writes none small), every long-vowel mark and dash
// as ｰ (KEN_ALL.CSV writes ｰ, JIGYOSYO.CSV -), letters in capitals, without blanks. Empty when the
// text is no reading: a reading is made of hiragana, katakana (either width, the voiced marks
// joined or apart), long-vowel marks, dashes, ・, blanks, digits and latin letters, with at least
// one kana among them; any other character (a kanji) makes it a name as written.
std::string ReadingKey(std::u16string_view text);

// Stored reading bytes folded as ReadingKey folds a text, blanks kept, in place.
void FoldReading(char* bytes, std::size_t size);

// The area records, among the first postcodeCount, whose readings hold `key` (as ReadingKey
// makes it), in record order, at most `limit`: the key stands in the prefecture's, the city's or
// the town's reading; or it is the whole reading of one followed by the start of the next
// ("ﾐﾅﾄｸﾛｯﾎﾟﾝｷﾞ" for 港区六本木, "ﾄｳｷｮｳﾄﾐﾅﾄｸ" for 東京都港区). `capped` is set when more records
// hold it than the limit. A folder without readings finds nothing.
store::Fault FindAreaReadings(const store::DataFolder& folder, std::string_view key, int32_t postcodeCount,
                              int32_t limit, std::vector<int32_t>& records, bool& capped);

// The offices whose name's reading holds `key`, blanks of the reading aside, in the order of
// jigyosyo.dat, at most `limit`.
store::Fault FindOfficeReadings(const store::DataFolder& folder, std::string_view key, int32_t limit,
                                std::vector<int32_t>& offices);

} // namespace lookup
