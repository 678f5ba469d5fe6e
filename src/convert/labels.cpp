/*
 * Turns answers into the text of the columns added to a list. NewColumnNames gives the new column
 * headers for each direction, with a furigana column before the status column when asked.
 * StatusLabel builds a row's status text: a check's word, a not-found reason, a retired code's
 * note or the plain status word, then notes for restored zeros and an old city's name. StatusName
 * gives the word for each status, taking the resolver's own words from store::Describe.
 */
#include "convert/labels.h"

#include "locate/address_resolver.h"
#include "store/reached.h"

#include <array>

namespace convert {
namespace {

constexpr std::array<std::string_view, 3> kToCodeColumns = {"郵便番号", "候補数", "状態"};
constexpr std::array<std::string_view, 6> kToAddressColumns = {"都道府県", "市区町村", "町域",
                                                               "注記",     "事業所名", "状態"};
constexpr std::array<std::string_view, 3> kCheckColumns = {"正しい郵便番号", "候補数", "状態"};
constexpr std::array<std::string_view, 4> kToCodeFuriganaColumns = {"郵便番号", "候補数", "フリガナ", "状態"};
constexpr std::array<std::string_view, 7> kToAddressFuriganaColumns = {"都道府県", "市区町村", "町域",    "注記",
                                                                       "事業所名", "フリガナ", "状態"};
constexpr std::array<std::string_view, 4> kCheckFuriganaColumns = {"正しい郵便番号", "候補数", "フリガナ", "状態"};

// A code in the labels, as people write it.
std::string Dashed(std::string_view code)
{
    // 0600042 becomes 060-0042; a code of any other length is left as written.
    return code.size() == 7 ? std::string(code.substr(0, 3)) + "-" + std::string(code.substr(3)) : std::string(code);
}

// What the address's answer adds to a check's word, where the code it gives is not certain.
std::string Unsure(const RowAnswer& answer)
{
    // Only answers the resolver did not pin to one row get the bracketed status.
    switch (answer.status) {
    case Status::TownOnly:
    case Status::CityOnly:
    case Status::Several:
        return "（" + std::string(StatusName(answer.status)) + "）";
    default:
        return {};
    }
}

// A mismatch whose code is unknown or retired gets its own wording without the uncertainty note.
// Undecided explains an address that is empty, too long or not found. Check::None gives an empty
// label.
std::string CheckLabel(const RowAnswer& answer)
{
    switch (answer.check) {
    case Check::None:
        break;
    case Check::Match:
        return "一致";
    case Check::Mismatch:
        if (answer.checkReason == Reason::UnknownCode)
            return "番号違い（この郵便番号はありません）";
        if (answer.checkReason == Reason::RetiredCode)
            return "番号違い（廃止された番号）";
        return "番号違い" + Unsure(answer);
    case Check::NoCode:
        return (answer.checkReason == Reason::NotACode ? "郵便番号ではありません" : "郵便番号がありません") +
               Unsure(answer);
    case Check::Undecided:
        switch (answer.reason) {
        case Reason::Empty:
            return "判定できません（住所が空欄）";
        case Reason::TooLong:
            return "判定できません（住所は " + std::to_string(locate::kMaxAddressLength) + " 文字までです）";
        case Reason::UnknownAddress:
            return "判定できません（住所が見つかりません）";
        default:
            break;
        }
        return "判定できません" + Unsure(answer);
    }
    return {};
}

// UnknownAddress, RetiredCode and None fall through to the plain not-found word.
std::string NotFoundLabel(Reason reason)
{
    switch (reason) {
    case Reason::Empty:
        return "空欄";
    case Reason::TooLong:
        return "見つかりません（住所は " + std::to_string(locate::kMaxAddressLength) + " 文字までです）";
    case Reason::NotACode:
        return "郵便番号ではありません";
    case Reason::UnknownCode:
        return "見つかりません（この郵便番号はありません）";
    case Reason::UnknownAddress:
    case Reason::RetiredCode:
    case Reason::None:
        break;
    }
    return std::string(StatusName(Status::NotFound));
}

} // namespace

std::span<const std::string_view> NewColumnNames(Direction direction, bool furigana)
{
    using Names = std::span<const std::string_view>;
    switch (direction) {
    case Direction::ToCode:
        return furigana ? Names(kToCodeFuriganaColumns) : Names(kToCodeColumns);
    case Direction::ToAddress:
        return furigana ? Names(kToAddressFuriganaColumns) : Names(kToAddressColumns);
    case Direction::Check:
        return furigana ? Names(kCheckFuriganaColumns) : Names(kCheckColumns);
    case Direction::None:
        break;
    }
    return {};
}

std::string_view StatusName(Status status)
{
    switch (status) {
    // Pending and Header have no word and give an empty view.
    case Status::Pending:
    case Status::Header:
        break;
    case Status::Found:
        return "見つかりました";
    // As the resolver names how it reached an address's rows.
    case Status::TownAndNote:
        return store::Describe(store::Reached::TownAndNote);
    case Status::TownOnly:
        return store::Describe(store::Reached::TownOnly);
    case Status::CityOnly:
        return store::Describe(store::Reached::CityOnly);
    case Status::Several:
        return store::Describe(store::Reached::Several);
    case Status::Picked:
        return "候補から選択";
    case Status::Office:
        return "事業所の個別番号";
    case Status::OfficeName:
        return store::Describe(store::Reached::OfficeName);
    case Status::Retired:
        return "廃止された番号";
    case Status::NotFound:
        return "見つかりません";
    }
    return {};
}

// Pending and Header rows get an empty label with no notes. A check's word takes precedence over
// the status.
std::string StatusLabel(const RowAnswer& answer)
{
    std::string label;
    if (answer.status == Status::Pending || answer.status == Status::Header)
        return label;
    if (answer.check != Check::None)
        label = CheckLabel(answer);
    else if (answer.status == Status::NotFound)
        label = NotFoundLabel(answer.reason);
    else if (answer.status == Status::Retired && !answer.nowCode.empty())
        label = "廃止（現在は " + Dashed(answer.nowCode) + "）";
    else if (answer.status == Status::Retired)
        label = std::string(StatusName(answer.status)) + "（" + answer.place.retiredOn + " 廃止）";
    else
        label = StatusName(answer.status);
    // These notes are appended to whichever label was chosen above.
    if (answer.restoredZeros)
        label += "（先頭の0を補いました）";
    if (!answer.oldCity.empty() && !answer.place.city.empty())
        label += "（" + answer.oldCity + "は現在の" + answer.place.city + "）";
    return label;
}

} // namespace convert
