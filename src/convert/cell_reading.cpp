#include "convert/cell_reading.h"

#include "lookup/code_lookup.h"
#include "lookup/typed_text.h"
#include "text/codec.h"

#include <algorithm>
#include <array>

namespace convert {
namespace {

// A code may stand among any number of blanks; a cell longer than a batch's line is not read as
// one, so that a list of long texts costs no more than a batch of them.
constexpr std::size_t kMaxCodeCellBytes = 4096;
// Of a long cell, the beginning is enough to tell an address: its prefecture and city.
constexpr std::size_t kAddressLookBytes = 96;
// The longest city name with its county, 南佐久郡南相木村 and the like, and a little more.
constexpr std::size_t kMaxCityNameLength = 12;
// A header is a word or a few.
constexpr std::size_t kMaxHeaderBytes = 64;
// An institution's name, with its branch or department, fits in this.
constexpr std::size_t kMaxAddressLookBytesForName = 480;

constexpr std::array<std::u16string_view, 47> kPrefectures = {
    u"北海道", u"青森県", u"岩手県", u"宮城県",   u"秋田県", u"山形県",   u"福島県", u"茨城県", u"栃木県", u"群馬県",
    u"埼玉県", u"千葉県", u"東京都", u"神奈川県", u"新潟県", u"富山県",   u"石川県", u"福井県", u"山梨県", u"長野県",
    u"岐阜県", u"静岡県", u"愛知県", u"三重県",   u"滋賀県", u"京都府",   u"大阪府", u"兵庫県", u"奈良県", u"和歌山県",
    u"鳥取県", u"島根県", u"岡山県", u"広島県",   u"山口県", u"徳島県",   u"香川県", u"愛媛県", u"高知県", u"福岡県",
    u"佐賀県", u"長崎県", u"熊本県", u"大分県",   u"宮崎県", u"鹿児島県", u"沖縄県",
};

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u00A0' || c == u'\u3000';
}

bool IsDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'\uFF10' && c <= u'\uFF19');
}

// A character of a place's name: kanji, kana, 々, ヶ.
bool IsNameCharacter(char16_t c)
{
    return (c >= u'\u4E00' && c <= u'\u9FFF') || (c >= u'\u3400' && c <= u'\u4DBF') ||
           (c >= u'\uF900' && c <= u'\uFAFF') || (c >= u'\u3041' && c <= u'\u309F') ||
           (c >= u'\u30A1' && c <= u'\u30FA') || c == u'\u3005' || c == u'\u30FC';
}

bool IsCityEnd(char16_t c)
{
    return c == u'市' || c == u'区' || c == u'町' || c == u'村';
}

// Characters of name a city needs before its last one: 港区 and 津市, but not 中村.
std::size_t MinNameBefore(char16_t end)
{
    return end == u'町' || end == u'村' ? 2 : 1;
}

// Most cells of a list are ASCII (codes, numbers) or short.
std::u16string Wide(std::string_view utf8)
{
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::u16string(utf8.begin(), utf8.end());
    return text::Utf8ToUtf16(utf8);
}

// The first bytes of the text, not cutting a character.
std::string_view Beginning(std::string_view utf8, std::size_t bytes)
{
    if (utf8.size() <= bytes)
        return utf8;
    while (bytes > 0 && (static_cast<unsigned char>(utf8[bytes]) & 0xC0) == 0x80)
        --bytes;
    return utf8.substr(0, bytes);
}

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsPrefecture(std::u16string_view text)
{
    return std::find(kPrefectures.begin(), kPrefectures.end(), text) != kPrefectures.end();
}

bool IsCity(std::u16string_view text)
{
    if (text.size() < 2 || text.size() > kMaxCityNameLength || !IsCityEnd(text.back()) ||
        !std::all_of(text.begin(), text.end(), IsNameCharacter))
        return false;
    return text.size() - 1 >= MinNameBefore(text.back());
}

// Half- and full-width digits in UTF-8 text; no other character becomes a digit when a code is read.
std::size_t DigitCount(std::string_view utf8)
{
    std::size_t digits = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] >= '0' && utf8[i] <= '9')
            ++digits;
        else if (utf8.substr(i, 2) == "\xEF\xBC" && i + 2 < utf8.size() &&
                 static_cast<unsigned char>(utf8[i + 2]) >= 0x90 && static_cast<unsigned char>(utf8[i + 2]) <= 0x99)
            ++digits; // ０ .. ９
    }
    return digits;
}

bool Contains(std::string_view text, std::string_view word)
{
    return text.find(word) != std::string_view::npos;
}

} // namespace

bool IsDroppedZeroCode(std::string_view utf8)
{
    return (utf8.size() == 5 || utf8.size() == 6) &&
           std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<CellCode> ReadCode(std::string_view utf8, bool restoreDroppedZeros)
{
    if (utf8.empty() || utf8.size() > kMaxCodeCellBytes)
        return std::nullopt;
    if (restoreDroppedZeros && IsDroppedZeroCode(utf8)) {
        CellCode cell;
        cell.code = std::u16string(lookup::kCodeLength - utf8.size(), u'0') + Wide(utf8);
        cell.restoredZeros = true;
        return cell;
    }
    // Most cells of a list are no code: they are told without the number search's reading.
    if (DigitCount(utf8) != lookup::kCodeLength)
        return std::nullopt;
    lookup::TypedSearch typed = lookup::RouteTypedText(Wide(utf8), lookup::SearchAsked::NumberButton);
    if (typed.action != lookup::TypedAction::NumberSearch || typed.searchText.size() != lookup::kCodeLength)
        return std::nullopt;
    return CellCode{std::move(typed.searchText), false};
}

bool ReadsAsAddress(std::string_view utf8)
{
    const std::u16string wide = Wide(Beginning(utf8, kAddressLookBytes));
    std::u16string_view text = Trimmed(wide);
    // A code written before the address: 〒106-0032 東京都港区….
    if (!text.empty() && text.front() == u'〒') {
        text.remove_prefix(1);
        while (!text.empty() && (IsDigit(text.front()) || IsBlank(text.front()) || text.front() == u'-' ||
                                 text.front() == u'－' || text.front() == u'ー'))
            text.remove_prefix(1);
    }
    for (std::u16string_view prefecture : kPrefectures)
        if (text.size() > prefecture.size() && text.starts_with(prefecture))
            return true;
    // The first 市, 区, 町 or 村 that ends a name, with more after it.
    const std::size_t look = std::min(text.size(), kMaxCityNameLength);
    for (std::size_t at = 0; at < look; ++at) {
        if (!IsNameCharacter(text[at]))
            return false;
        if (IsCityEnd(text[at]) && at >= MinNameBefore(text[at]) && at + 1 < text.size())
            return true;
    }
    return false;
}

bool IsPrefectureName(std::string_view utf8)
{
    return utf8.size() <= kMaxHeaderBytes && IsPrefecture(Trimmed(Wide(utf8)));
}

bool IsCityName(std::string_view utf8)
{
    return utf8.size() <= kMaxHeaderBytes && IsCity(Trimmed(Wide(utf8)));
}

HeaderWord HeaderWordOf(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > kMaxHeaderBytes || ReadCode(utf8, false) || ReadsAsAddress(utf8))
        return HeaderWord::None;
    std::string lower(utf8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    for (std::string_view word : {"郵便番号", "〒", "zip", "postcode", "postal"})
        if (Contains(lower, word))
            return HeaderWord::Code;
    for (std::string_view word : {"住所", "所在地", "都道府県", "市区町村", "町域", "番地", "address"})
        if (Contains(lower, word))
            return HeaderWord::Address;
    // A person's name (氏名, 名前) finds no office; these name institutions.
    for (std::string_view word : {"名称", "会社名", "企業名", "法人名", "事業所名", "事業者名", "施設名", "学校名",
                                  "大学名", "病院名", "医療機関名", "機関名", "団体名", "店舗名", "店名", "社名",
                                  "取引先", "勤務先", "company", "organization", "institution"})
        if (Contains(lower, word))
            return HeaderWord::Name;
    return HeaderWord::None;
}

bool NamesAnInstitution(std::string_view utf8)
{
    if (utf8.empty() || utf8.size() > kMaxAddressLookBytesForName)
        return false;
    for (std::string_view word :
         {"株式会社", "有限会社", "合同会社", "(株)", "（株）", "㈱", "(有)", "（有）", "㈲", "法人", "大学", "学校",
          "学園", "病院", "医院", "クリニック", "診療所", "省", "庁", "協会", "組合", "機構", "財団", "研究所",
          "センター", "銀行", "信用金庫", "役所", "役場", "事務所", "会館", "ホテル", "郵便局", "本社", "支社", "支店"})
        if (Contains(utf8, word))
            return true;
    return false;
}

} // namespace convert
