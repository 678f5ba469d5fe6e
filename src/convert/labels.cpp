#include "convert/labels.h"

#include "locate/address_resolver.h"
#include "store/reached.h"

#include <array>

namespace convert {
namespace {

constexpr std::array<std::string_view, 3> kToCodeColumns = {"郵便番号", "候補数", "状態"};
constexpr std::array<std::string_view, 5> kToAddressColumns = {"都道府県", "市区町村", "町域", "事業所名", "状態"};
constexpr std::array<std::string_view, 4> kToCodeFuriganaColumns = {"郵便番号", "候補数", "フリガナ", "状態"};
constexpr std::array<std::string_view, 6> kToAddressFuriganaColumns = {"都道府県", "市区町村", "町域",
                                                                       "事業所名", "フリガナ", "状態"};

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
    case Reason::None:
        break;
    }
    return std::string(StatusName(Status::NotFound));
}

} // namespace

std::span<const std::string_view> NewColumnNames(Direction direction, bool furigana)
{
    switch (direction) {
    case Direction::ToCode:
        return furigana ? std::span<const std::string_view>(kToCodeFuriganaColumns) : kToCodeColumns;
    case Direction::ToAddress:
        return furigana ? std::span<const std::string_view>(kToAddressFuriganaColumns) : kToAddressColumns;
    case Direction::None:
        break;
    }
    return {};
}

std::string_view StatusName(Status status)
{
    switch (status) {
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
    case Status::Retired:
        return "廃止された番号";
    case Status::NotFound:
        return "見つかりません";
    }
    return {};
}

std::string StatusLabel(const RowAnswer& answer)
{
    std::string label;
    if (answer.status == Status::NotFound)
        label = NotFoundLabel(answer.reason);
    else if (answer.status == Status::Retired)
        label = std::string(StatusName(answer.status)) + "（" + answer.place.retiredOn + " 廃止）";
    else
        label = StatusName(answer.status);
    if (answer.restoredZeros && !label.empty())
        label += "（先頭の0を補いました）";
    return label;
}

} // namespace convert
