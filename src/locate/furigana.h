#pragma once

#include "store/found_row.h"
#include "store/row_readings.h"

#include <string>
#include <string_view>

// The furigana of an address as someone wrote it, for the forms that ask for one.
namespace locate {

// The furigana of `address` (UTF-16, as written) read as the row it belongs to, in UTF-8: the
// reading of each name the address writes (the prefecture, also without 都, 府 or 県; the city,
// also without its county; the town; an office's name) in its place, and what stands between and
// after them as written (a Kyoto street, the numbers, a building), each part after a blank, in
// full-width katakana (text::KanaForm::Katakana): "東京都港区六本木3-7-1" gives "トウキョウト
// ミナトク ロッポンギ 3-7-1". The town reads as row.reading.town says (both readings where the rows
// of the town read it two ways); a building with codes of its own is written after its town's
// numbers, so the town before it reads as the town's own rows do (`readings`). A pasted code
// before the address is left out. A name the address does not write is not read: "港区六本木"
// gives "ミナトク ロッポンギ". Empty when the row has no readings.
std::string Furigana(std::u16string_view address, const store::FoundRow& row, const store::RowReadings& readings);

} // namespace locate
