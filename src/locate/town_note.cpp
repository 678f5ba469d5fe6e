/*
 * Parses a town's note into a TownNote and splits a town's text into name, building part and note.
 * ParseNote maps fixed phrases and floor notes to their own kinds. Anything else is cut into items
 * at 、 and 及び outside brackets, and ParseItem splits each into a name, number ranges read by
 * NumberRangeParser, and exclusions taken from 「」. SpreadUnits gives every bound a level across
 * all items, MakeRanges turns bounds into NumberKey ranges and fills left-out parts through
 * Inherit, and ParseNote carries a 丁目 into following items of bare block numbers. Exclusions pass
 * through the same steps by way of ParseNumberList.
 */
#include "locate/town_note.h"

#include "locate/address_folding.h"
#include "locate/number_units.h"

#include <algorithm>
#include <optional>

namespace locate {
namespace {

// Notes as written, before their numbers are put into keys.

struct Pair
{
    int32_t value = 0;
    NumberUnit unit = NumberUnit::None;
};

// Up to four number-unit pairs as ReadBound reads them; a bound it reads successfully always holds
// at least one.
struct Bound
{
    std::vector<Pair> pairs;
    NumberUnit FirstUnit() const { return pairs.empty() ? NumberUnit::None : pairs.front().unit; }
};

// hasHigh is set only when a number follows ~; openHigh comes from a ~ with nothing after it or
// from 以上/以降, openLow from 以下/以内.
struct RawRange
{
    Bound low, high;
    bool hasHigh = false;
    bool openLow = false;
    bool openHigh = false;
    // "西5～8線79～110番地": in each of 5 to 8線, the blocks innerLow to innerHigh.
    bool product = false;
    Bound innerLow, innerHigh;
};

// Parses "第2地割", "3丁目1番～282番", "4の2・4・6", "1750-1～2228-18", "200番以上".
class NumberRangeParser
{
public:
    explicit NumberRangeParser(std::u16string_view text) : s(text) {}

    // All of the text as ranges; false when some of it is not numbers.
    bool ReadAll(std::vector<RawRange>& ranges)
    {
        // Ranges separated by ・. The text counts only when the parser reaches its very end, so a
        // leftover word fails it and ParseItem keeps the whole text as a name.
        do {
            RawRange range;
            if (!ReadRange(range))
                return false;
            ranges.push_back(std::move(range));
        } while (Eat(u"・"));
        return p == s.size();
    }

private:
    // Moves past `word` only when it is there and otherwise leaves `p` alone, which the callers
    // rely on.
    bool Eat(std::u16string_view word)
    {
        if (!StartsWith(s, p, word))
            return false;
        p += word.size();
        return true;
    }

    // An optional 第, digits and a unit, then more numbers: 3丁目1番 gives (3, Chome) and (1, Block),
    // while 1750-1 gives (1750, None) and (1, None). On failure `p` is restored, even past a 第
    // with no digits.
    bool ReadBound(Bound& bound)
    {
        const std::size_t start = p;
        Eat(u"第");
        std::optional<int32_t> value = DigitsAt(s, p);
        if (!value) {
            p = start;
            return false;
        }
        NumberUnit unit = ReadUnit(s, p);
        bound.pairs.push_back({*value, unit});
        // At most four pairs; a separator not followed by digits is given back to the caller.
        while (bound.pairs.size() < 4) {
            const std::size_t save = p;
            const bool separated = Eat(u"-") || Eat(u"の");
            // After a bare number only a separator goes on; after a unit the next number may follow.
            if (!separated && unit == NumberUnit::None)
                break;
            Eat(u"第");
            value = DigitsAt(s, p);
            if (!value) {
                p = save;
                break;
            }
            unit = ReadUnit(s, p);
            bound.pairs.push_back({*value, unit});
        }
        return true;
    }

    // A product needs an upper bound of at least two pairs followed by a second ~. Example:
    // 5~8線79~110番地 reads low (5), high (8 線)(79 番), then innerHigh (110 番地); innerLow becomes (79
    // 番) and high is cut to (8 線).
    bool ReadRange(RawRange& range)
    {
        if (!ReadBound(range.low))
            return false;
        if (Eat(u"~")) {
            range.hasHigh = ReadBound(range.high);
            range.openHigh = !range.hasHigh;
            const std::size_t save = p;
            if (range.hasHigh && range.high.pairs.size() >= 2 && Eat(u"~")) {
                if (ReadBound(range.innerHigh)) {
                    range.product = true;
                    range.innerLow.pairs.assign(range.high.pairs.begin() + 1, range.high.pairs.end());
                    range.high.pairs.resize(1);
                } else {
                    // With no number after the second ~, that ~ is given back.
                    p = save;
                }
            }
        }
        // Trailing words open the range on one side: 200番以上 is 200 and above.
        if (Eat(u"以上") || Eat(u"以降"))
            range.openHigh = true;
        else if (Eat(u"以下") || Eat(u"以内"))
            range.openLow = true;
        return true;
    }

    std::u16string_view s;
    std::size_t p = 0;
};

// `text` is the whole item folded, brackets included. `name` is what precedes the numbers, or the
// whole item when they do not parse, and `rest` marks an item ending in その他.
struct RawItem
{
    std::u16string name;
    std::u16string text;
    std::vector<RawRange> ranges;
    std::vector<RawRange> except;
    bool rest = false;
};

// Splits at 、 outside brackets.
std::vector<std::u16string_view> SplitItems(std::u16string_view note)
{
    // Tracks nesting of 「」 and ( ), ignoring a closing mark with nothing open. 及び is two
    // characters, so the next piece starts after both and `i` steps over the second. Empty pieces,
    // as after a trailing 、, are kept; ParseNote skips them and ParseNumberList drops them for
    // having no ranges.
    std::vector<std::u16string_view> items;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < note.size(); ++i) {
        const char16_t c = note[i];
        if (c == u'「' || c == u'(')
            ++depth;
        else if ((c == u'」' || c == u')') && depth > 0)
            --depth;
        else if (c == u'、' && depth == 0) {
            items.push_back(note.substr(start, i - start));
            start = i + 1;
        } else if (depth == 0 && note.substr(i).starts_with(u"及び")) {
            items.push_back(note.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    items.push_back(note.substr(start));
    return items;
}

// Declared ahead because ParseItem and ParseNumberList call each other.
std::vector<RawRange> ParseNumberList(std::u16string_view list);

// One item: a name, numbers, and what 「」 adds to them.
RawItem ParseItem(std::u16string_view item)
{
    RawItem raw;
    raw.text = FoldName(item);
    // Take the bracketed parts out: exclusions become `except`, other qualifiers are dropped.
    std::u16string rest;
    // Copies everything outside 「」 into `rest`. A bracket is scanned with nesting, and an unclosed
    // one runs to the item's end.
    for (std::size_t i = 0; i < item.size();) {
        if (item[i] != u'「') {
            rest.push_back(item[i++]);
            continue;
        }
        int depth = 0;
        std::size_t j = i;
        for (; j < item.size(); ++j) {
            if (item[j] == u'「')
                ++depth;
            else if (item[j] == u'」' && --depth == 0)
                break;
        }
        std::u16string_view inner = item.substr(i + 1, std::min(j, item.size()) - i - 1);
        i = std::min(j + 1, item.size());
        // An exclusion is written either as 「…」以外 or as …を除く inside the bracket; either way the
        // inside is read as a list of numbers. Brackets that are neither are dropped.
        bool excluding = false;
        if (StartsWith(item, i, u"以外")) {
            excluding = true;
            i += 2;
        }
        if (inner.ends_with(u"を除く")) {
            excluding = true;
            inner.remove_suffix(3);
        }
        if (excluding) {
            std::vector<RawRange> excluded = ParseNumberList(inner);
            raw.except.insert(raw.except.end(), excluded.begin(), excluded.end());
        }
    }
    // An item ending in その他 with something before it stands for the rest of that name and takes no
    // numbers; a bare その他 fails the length test and stays a plain name.
    if (rest.size() > 3 && rest.ends_with(u"その他")) {
        raw.name = FoldName(std::u16string_view(rest).substr(0, rest.size() - 3));
        raw.rest = true;
        return raw;
    }
    // The name ends where the numbers begin.
    std::size_t q = 0;
    // The name ends at the first digit or at a 第 right before a digit: 西5~8線79~110番地 splits into 西
    // and its numbers.
    while (q < rest.size() && !IsAsciiDigit(rest[q]) &&
           !(rest[q] == u'第' && q + 1 < rest.size() && IsAsciiDigit(rest[q + 1])))
        ++q;
    std::vector<RawRange> ranges;
    // When the numbers do not parse to the end, the whole rest becomes the name, with no ranges.
    if (q < rest.size() && NumberRangeParser(std::u16string_view(rest).substr(q)).ReadAll(ranges)) {
        raw.name = FoldName(std::u16string_view(rest).substr(0, q));
        raw.ranges = std::move(ranges);
    } else {
        raw.name = FoldName(rest);
    }
    return raw;
}

// Gives every bound a level: a bare number takes the unit of its range's other end, then of the
// next bound that has one ("1、2丁目"), else it is a block number.
void SpreadUnits(std::vector<RawItem>& items)
{
    // First a bare end of a range takes the unit of its other end, so 1~3丁目 makes 1 a 丁目. Then all
    // bounds of all items are walked backwards, and a bare first number takes the unit of the
    // nearest later bound that has one, or Block when none follows. Example: in 1、2丁目, 2丁目 sets
    // Chome and 1 takes it. Only each bound's first pair is given a level.
    std::vector<Bound*> bounds;
    for (RawItem& item : items)
        for (RawRange& range : item.ranges) {
            if (range.hasHigh && range.low.FirstUnit() == NumberUnit::None && !range.low.pairs.empty())
                range.low.pairs.front().unit = range.high.FirstUnit();
            if (range.hasHigh && range.high.FirstUnit() == NumberUnit::None && !range.high.pairs.empty())
                range.high.pairs.front().unit = range.low.FirstUnit();
            bounds.push_back(&range.low);
            if (range.hasHigh)
                bounds.push_back(&range.high);
        }
    NumberUnit next = NumberUnit::Block;
    for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
        Pair& first = (*it)->pairs.front();
        if (first.unit == NumberUnit::None)
            first.unit = next;
        else
            next = first.unit;
    }
}

NumberKey KeyOf(const Bound& bound)
{
    // A Chome pair becomes the 丁目 only when it is the first one and comes before any block number.
    // Every other value, Other units included, is a block number, and values past the key's
    // capacity are dropped. A negative chome means none, as every check here treats it.
    NumberKey key;
    for (std::size_t i = 0; i < bound.pairs.size(); ++i) {
        const Pair& pair = bound.pairs[i];
        if (pair.unit == NumberUnit::Chome && key.chome < 0 && key.blockCount == 0)
            key.chome = pair.value;
        else if (key.blockCount < key.blocks.size())
            key.blocks[key.blockCount++] = pair.value;
    }
    return key;
}

// A later bound that leaves out what an earlier one said takes it from there: "3丁目1番～282番"
// is 3丁目282番 at its end, "5363-7～8" ends at 5363-8, "4の2・4" is 4の2 and 4の4.
void Inherit(const NumberKey& from, NumberKey& key)
{
    // A key that already has its 丁目 takes nothing.
    if (key.chome >= 0)
        return;
    if (from.chome >= 0 && key.blockCount > 0)
        key.chome = from.chome;
    // Missing leading block numbers come from `from` and the key's own move to the end. For
    // 5363-7~8, the high key [8] becomes [5363, 8]. A key with no block numbers keeps its count of
    // zero.
    if (key.blockCount < from.blockCount && key.blockCount > 0) {
        const uint8_t missing = static_cast<uint8_t>(from.blockCount - key.blockCount);
        NumberKey whole = key;
        for (uint8_t i = 0; i < missing; ++i)
            whole.blocks[i] = from.blocks[i];
        for (uint8_t i = 0; i < key.blockCount && missing + i < whole.blocks.size(); ++i)
            whole.blocks[missing + i] = key.blocks[i];
        whole.blockCount = static_cast<uint8_t>(std::min<std::size_t>(from.blockCount, whole.blocks.size()));
        key = whole;
    }
}

std::vector<NumberRange> MakeRanges(const std::vector<RawRange>& raw)
{
    std::vector<NumberRange> ranges;
    // Bounds against a damaged file: the data's longest product spans 4 lines.
    constexpr int32_t kMostProductRows = 100;
    constexpr std::size_t kMostRanges = 2000;
    for (const RawRange& r : raw) {
        if (ranges.size() >= kMostRanges)
            break;
        // A product becomes one range per outer value, each led by that value with the upper
        // bound's outer unit. Example: 5~8線79~110番地 gives four ranges, blocks 5,79 to 5,110
        // through 8,79 to 8,110. Product ranges carry no open ends and inherit nothing, and an
        // upper outer value below the lower gives none.
        if (r.product) {
            const Pair outerLow = r.low.pairs.front();
            const Pair outerHigh = r.high.pairs.front();
            for (int32_t v = outerLow.value; v <= outerHigh.value && v - outerLow.value < kMostProductRows; ++v) {
                Bound low{{{v, outerHigh.unit}}}, high{{{v, outerHigh.unit}}};
                low.pairs.insert(low.pairs.end(), r.innerLow.pairs.begin(), r.innerLow.pairs.end());
                high.pairs.insert(high.pairs.end(), r.innerHigh.pairs.begin(), r.innerHigh.pairs.end());
                NumberRange range;
                range.low = KeyOf(low);
                range.high = KeyOf(high);
                ranges.push_back(range);
            }
            continue;
        }
        // A single bound is a range of one key. The upper bound first fills its gaps from the
        // lower, then both fill from the first range's lower key, not the previous range's:
        // 4の2・4・6 gives 4-2, 4-4 and 4-6.
        NumberRange range;
        range.low = KeyOf(r.low);
        range.high = r.hasHigh ? KeyOf(r.high) : range.low;
        range.openLow = r.openLow;
        range.openHigh = r.openHigh;
        if (r.hasHigh)
            Inherit(range.low, range.high);
        if (!ranges.empty()) {
            Inherit(ranges.front().low, range.low);
            Inherit(ranges.front().low, range.high);
        }
        ranges.push_back(range);
    }
    return ranges;
}

std::vector<RawRange> ParseNumberList(std::u16string_view list)
{
    // Keeps only items that are numbers alone, with no name and some ranges, and spreads levels
    // across them before joining their ranges, so in 1、2丁目 the 1 becomes a 丁目 too.
    std::vector<RawItem> items;
    for (std::u16string_view part : SplitItems(list)) {
        RawItem item = ParseItem(part);
        if (item.name.empty() && !item.ranges.empty())
            items.push_back(std::move(item));
    }
    SpreadUnits(items);
    std::vector<RawRange> ranges;
    for (RawItem& item : items)
        ranges.insert(ranges.end(), item.ranges.begin(), item.ranges.end());
    return ranges;
}

bool IsAllDigits(std::u16string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

} // namespace

TownNote ParseNote(std::u16string_view note)
{
    TownNote parsed;
    // An empty note leaves the TownNote as default-constructed.
    if (note.empty())
        return parsed;
    // Notes that are whole fixed phrases map to their own kinds and carry no items.
    if (note == u"その他") {
        parsed.kind = NoteKind::Rest;
        return parsed;
    }
    if (note == u"次のビルを除く") {
        parsed.kind = NoteKind::ExceptBuildings;
        return parsed;
    }
    if (note == u"地階・階層不明") {
        parsed.kind = NoteKind::FloorUnknown;
        return parsed;
    }
    // One to three digits then 階, at most four characters in all, read as a decimal number: 45階
    // gives floor 45.
    if (note.ends_with(u"階") && IsAllDigits(note.substr(0, note.size() - 1)) && note.size() <= 4) {
        parsed.kind = NoteKind::Floor;
        for (char16_t c : note.substr(0, note.size() - 1))
            parsed.floor = parsed.floor * 10 + (c - u'0');
        return parsed;
    }
    if (note == u"丁目") {
        parsed.kind = NoteKind::Chome;
        return parsed;
    }
    if (note == u"番地") {
        parsed.kind = NoteKind::Banchi;
        return parsed;
    }
    if (note == u"大字") {
        parsed.kind = NoteKind::Daiji;
        return parsed;
    }

    parsed.kind = NoteKind::Items;
    std::u16string_view body = note;
    // A trailing を除く makes the note AllBut and is cut off before the items are split and parsed as
    // usual.
    if (body.ends_with(u"を除く")) {
        parsed.kind = NoteKind::AllBut;
        body.remove_suffix(3);
    }
    std::vector<RawItem> raw;
    for (std::u16string_view part : SplitItems(body))
        if (!part.empty())
            raw.push_back(ParseItem(part));
    // Levels spread across all items of the note at once, so a unit in a later item reaches bare
    // numbers before it.
    SpreadUnits(raw);

    // Block numbers after an item of a 丁目 with block numbers belong to that 丁目:
    // "3丁目5、13-4、20番地" is 3丁目5, 3丁目13-4 and 3丁目20.
    int32_t chome = -1;
    for (RawItem& r : raw) {
        NoteItem item;
        item.name = std::move(r.name);
        item.text = std::move(r.text);
        item.rest = r.rest;
        // Each item's ranges and exclusions become keys separately, so Inherit works only within
        // one list.
        item.ranges = MakeRanges(r.ranges);
        item.except = MakeRanges(r.except);
        // "2丁目「651、662番地」以外" leaves out 2丁目651 and 2丁目662.
        if (!item.ranges.empty() && item.ranges.front().low.chome >= 0)
            for (NumberRange& range : item.except)
                if (range.low.chome < 0 && range.high.chome < 0) {
                    range.low.chome = item.ranges.front().low.chome;
                    range.high.chome = item.ranges.front().low.chome;
                }
        // The carry runs only through unnamed items with ranges. An item starting with a 丁目 and
        // block numbers starts it, one starting with a 丁目 alone ends it, and any named item or
        // item without ranges also ends it. In between, an item of bare block numbers gets the 丁目
        // on every one of its ranges.
        if (!item.ranges.empty() && item.name.empty()) {
            const NumberKey& first = item.ranges.front().low;
            if (first.chome >= 0)
                chome = first.blockCount > 0 ? first.chome : -1;
            else if (chome >= 0 && first.blockCount > 0)
                for (NumberRange& range : item.ranges) {
                    range.low.chome = chome;
                    range.high.chome = chome;
                }
        } else {
            chome = -1;
        }
        parsed.items.push_back(std::move(item));
    }
    return parsed;
}

TownText ParseTownText(std::u16string_view folded)
{
    TownText town;
    const std::size_t open = folded.find(u'(');
    // Without parentheses the whole text is the name and the note stays default.
    if (open == std::u16string_view::npos) {
        town.name = FoldName(folded);
        return town;
    }
    town.name = FoldName(folded.substr(0, open));
    // The parentheses that follow: the last holds the note, an earlier one a building's part.
    std::vector<std::u16string_view> groups;
    std::size_t i = open;
    // Reads groups only while each starts right where the last ended. Nesting is tracked, and an
    // unclosed group runs to the end of the text, which also ends the loop.
    while (i < folded.size() && folded[i] == u'(') {
        int depth = 0;
        std::size_t j = i;
        for (; j < folded.size(); ++j) {
            if (folded[j] == u'(')
                ++depth;
            else if (folded[j] == u')' && --depth == 0)
                break;
        }
        groups.push_back(folded.substr(i + 1, std::min(j, folded.size()) - i - 1));
        i = j + 1;
    }
    // With one group it is the note; with more, the first is the building's part and the last is
    // the note, and any between are dropped.
    if (groups.size() > 1)
        town.part = FoldName(groups.front());
    town.note = ParseNote(groups.back());
    return town;
}

} // namespace locate
