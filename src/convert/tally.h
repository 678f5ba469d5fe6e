#pragma once

#include "convert/answer.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Which rows of a converted list a person has to look at, and the counts of a list's rows: one
// meaning for the window's tints, its filter and its state line and for the command line's report.
namespace convert {

// Why a row needs checking; None for a row whose answer can be used as it is.
enum class Attention : uint8_t
{
    None,
    NotFound,  // no answer: not found, not a code, empty
    Several,   // candidates of different codes (the first is given)
    CityOnly,  // only the city: a misspelt town, a town the data does not know
    Retired,   // a code the data no longer has
    Mismatch,  // the code written is not the address's (or there is none)
    Undecided, // the code written cannot be told right or wrong from the address
};
inline constexpr std::size_t kAttentionKinds = 7;

Attention AttentionOf(const RowAnswer& answer);
inline bool NeedsChecking(const RowAnswer& answer)
{
    return AttentionOf(answer) != Attention::None;
}

// 見つからない, 候補が複数, 市区町村のみ, 廃止された番号, 番号違い, 判定できない; empty for None.
std::string_view AttentionName(Attention attention);

// The counts of the answered rows (the header's left out).
struct Tally
{
    std::size_t rows = 0;
    // By the word that begins each row's 状態 (StatusName, or a check's: 一致, 番号違い ...), in
    // the order of the words.
    std::array<std::size_t, 32> byWord{};
    std::array<std::size_t, kAttentionKinds> byAttention{};
    std::size_t needsChecking = 0;
    std::size_t restoredZeros = 0;
};

// The first `rows` answers, which must be answered (Answers::Done()).
Tally Count(const Answers& answers, std::size_t rows);

// "町域・番地まで一致 1,200 行、市区町村のみ 3 行。要確認 3 行（市区町村のみ 3）"; and
// "。N 行は先頭の0を補って郵便番号として読みました" where any code lost its zeros.
std::string TallyText(const Tally& tally);

// 1234567 → "1,234,567", as counts of rows read best.
std::string Thousands(std::size_t number);

} // namespace convert
