/*
 * Sorts answered rows two ways and reports the counts. WordOf picks the word of kWords that begins
 * a row's 状態, AttentionOf says why the row needs checking, Count adds both up over a list's first
 * rows into a Tally, and TallyText writes that Tally as one line. Words are reported in kWords
 * order and attentions in enum order, with None left out.
 */
#include "convert/tally.h"

#include "convert/labels.h"

namespace convert {
namespace {

// The words rows are counted by, in the order they are reported.
constexpr auto kWords = std::to_array<std::string_view>({
    "一致",           "番号違い",     "郵便番号なし",     "判定できません", "見つかりました", "町域・番地まで一致",
    "町域のみ一致",   "市区町村のみ", "候補が複数",       "候補から選択",   "事業所名で一致", "事業所の個別番号",
    "廃止された番号", "見つかりません"});
// Every word has its own counter in byWord.
static_assert(kWords.size() <= Tally{}.byWord.size());

// A check outranks the status and maps to the first four words; other rows look up their
// StatusName among the rest. A status named by none returns kWords.size(), which Count still
// counts but TallyText, reading only kWords, never shows.
std::size_t WordOf(const RowAnswer& answer)
{
    switch (answer.check) {
    case Check::Match:
        return 0;
    case Check::Mismatch:
        return 1;
    case Check::NoCode:
        return 2;
    case Check::Undecided:
        return 3;
    case Check::None:
        break;
    }
    const std::string_view name = StatusName(answer.status);
    for (std::size_t i = 4; i < kWords.size(); ++i)
        if (kWords[i] == name)
            return i;
    return kWords.size();
}

} // namespace

Attention AttentionOf(const RowAnswer& answer)
{
    switch (answer.check) {
    case Check::Match:
        return Attention::None;
    case Check::Mismatch:
    case Check::NoCode:
        // A check on a row whose address was not found reports NotFound, not the check's own kind.
        return answer.status == Status::NotFound ? Attention::NotFound : Attention::Mismatch;
    case Check::Undecided:
        return answer.status == Status::NotFound ? Attention::NotFound : Attention::Undecided;
    case Check::None:
        break;
    }
    switch (answer.status) {
    case Status::NotFound:
        return Attention::NotFound;
    case Status::Several:
        return Attention::Several;
    case Status::CityOnly:
        return Attention::CityOnly;
    case Status::Retired:
        return Attention::Retired;
    default:
        return Attention::None;
    }
}

std::string_view AttentionName(Attention attention)
{
    switch (attention) {
    case Attention::None:
        break;
    case Attention::NotFound:
        return "見つからない";
    case Attention::Several:
        return "候補が複数";
    case Attention::CityOnly:
        return "市区町村のみ";
    case Attention::Retired:
        return "廃止された番号";
    case Attention::Mismatch:
        return "番号違い";
    case Attention::Undecided:
        return "判定できない";
    }
    return {};
}

Tally Count(const Answers& answers, std::size_t rows)
{
    Tally tally;
    // Stops at whichever ends first, rows or the answers held; pending rows and the header count
    // nowhere.
    for (std::size_t row = 0; row < rows && row < answers.Size(); ++row) {
        const RowAnswer& answer = answers[row];
        if (answer.status == Status::Pending || answer.status == Status::Header)
            continue;
        ++tally.rows;
        if (const std::size_t word = WordOf(answer); word < tally.byWord.size())
            ++tally.byWord[word];
        const Attention attention = AttentionOf(answer);
        // Indexed by the enum's value, which kAttentionKinds bounds.
        ++tally.byAttention[static_cast<std::size_t>(attention)];
        tally.needsChecking += attention != Attention::None ? 1 : 0;
        tally.restoredZeros += answer.restoredZeros ? 1 : 0;
    }
    return tally;
}

std::string TallyText(const Tally& tally)
{
    std::string text;
    for (std::size_t word = 0; word < kWords.size(); ++word)
        if (tally.byWord[word] > 0)
            text += (text.empty() ? "" : "、") + std::string(kWords[word]) + " " + Thousands(tally.byWord[word]) + " 行";
    if (tally.rows > 0) {
        text += "。要確認 " + Thousands(tally.needsChecking) + " 行";
        std::string why;
        // Starts at 1 to skip None, so only kinds that need checking are listed.
        for (std::size_t kind = 1; kind < kAttentionKinds; ++kind)
            if (tally.byAttention[kind] > 0)
                why += (why.empty() ? "" : "、") + std::string(AttentionName(static_cast<Attention>(kind))) + " " +
                       Thousands(tally.byAttention[kind]);
        if (!why.empty())
            text += "（" + why + "）";
    }
    if (tally.restoredZeros > 0)
        text += "。" + Thousands(tally.restoredZeros) + " 行は先頭の0を補って郵便番号として読みました";
    return text;
}

std::string Thousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Commas go in from the right, so each insert leaves the places to its left unmoved: 1234567
    // gets one at 4, giving 1234,567, then one at 1, giving 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace convert
