#pragma once

#include "convert/answer.h"
#include "convert/layout.h"

#include <span>
#include <string>
#include <string_view>

// The Japanese texts a converted list carries: the names of the columns it gains and the state
// of each row.
namespace convert {

// 郵便番号, 候補数, 状態 (ToCode); 都道府県, 市区町村, 町域, 事業所名, 状態 (ToAddress); none for None.
// With the furigana, フリガナ before 状態.
std::span<const std::string_view> NewColumnNames(Direction direction, bool furigana = false);

// The status in a word or two, for counts of a list's rows: 見つかりました (a code's address),
// 町域・番地まで一致, 町域のみ一致, 市区町村のみ, 候補が複数 (as the resolver says how it found an
// address's rows), 候補から選択, 事業所の個別番号, 廃止された番号, 見つかりません; empty for
// Pending and Header.
std::string_view StatusName(Status status);

// The row's 状態: its StatusName, with the date of a retired code (廃止された番号（DATE 廃止）) and
// the reason of one not found (見つかりません（why）, 空欄, 郵便番号ではありません), and
// （先頭の0を補いました） after it for a code that lost its zeros. Empty for a row not answered
// and for the header row.
std::string StatusLabel(const RowAnswer& answer);

} // namespace convert
