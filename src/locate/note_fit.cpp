/*
 * Fits a town's parsed note against what follows the town's name in a folded address.
 * ReadAddressNumbers reads the run of numbers there, ReadingsOf turns them into one or two keys
 * (the first number as a 丁目, or every number as a block), and Covers with Compare tests a key
 * against a note's ranges. FitNote picks the test by the note's kind and uses FitItem for listed
 * items. Each result is a NoteFit: how well the note fits, and the index of the reading that
 * fitted.
 */
#include "locate/note_fit.h"

#include "locate/number_units.h"

#include <algorithm>
#include <optional>

namespace locate {
namespace {

// Gives -1, 0 or 1; the differences are taken in int64_t so they cannot overflow.
int Sign(int64_t v)
{
    return (v > 0) - (v < 0);
}

// The key against one end of a range, over the numbers that end names; a key that stops
// short of them lies inside.
int Compare(const NumberKey& key, const NumberKey& bound)
{
    // A bound without a 丁目 (negative) skips that step. Otherwise the 丁目 comes first, then the
    // blocks in order: key 3-5 against bound 3-10 compares 5 with 10 and gives -1.
    if (bound.chome >= 0 && key.chome != bound.chome)
        return Sign(static_cast<int64_t>(key.chome) - bound.chome);
    for (uint8_t i = 0; i < bound.blockCount; ++i) {
        // Key 2丁目 against bound 2丁目283番 runs out of blocks here and counts as equal, so it lies
        // inside.
        if (i >= key.blockCount)
            return 0;
        if (key.blocks[i] != bound.blocks[i])
            return Sign(static_cast<int64_t>(key.blocks[i]) - bound.blocks[i]);
    }
    return 0;
}

// The numbers of an address against an item's ranges. An address that names something other
// than numbers there (a sub-area) is not covered by numbers.
NoteFit FitRanges(const NoteItem& item, const NumberReadings& readings, bool namesSomething)
{
    // With no numbers, a name character next means a sub-area is written, which rules the item
    // out; otherwise the fit cannot be told.
    if (readings.count == 0)
        return {namesSomething ? Fit::Mismatch : Fit::Unknown, 0};
    // Readings are tried in order. The first one inside some range and outside every exception
    // wins, and its index is returned.
    for (uint8_t i = 0; i < readings.count; ++i) {
        const NumberKey& key = readings.keys[i];
        const auto covers = [&](const NumberRange& range) { return Covers(range, key); };
        if (std::any_of(item.ranges.begin(), item.ranges.end(), covers) &&
            std::none_of(item.except.begin(), item.except.end(), covers))
            return {Fit::Exact, i};
    }
    return {Fit::Mismatch, 0};
}

bool Excluded(const NoteItem& item, const NumberReadings& readings)
{
    for (uint8_t i = 0; i < readings.count; ++i)
        for (const NumberRange& range : item.except)
            if (Covers(range, readings.keys[i]))
                return true;
    return false;
}

NoteFit FitItem(const NoteItem& item, const TownContext& context, std::size_t at, const NumberReadings& readings)
{
    const std::u16string_view text = context.address->text;
    const bool namesSomething = at < text.size() && IsNameCharacter(text[at]);
    if (item.name.empty())
        return FitRanges(item, readings, namesSomething);
    // A Kyoto street written before the town may itself be the item: matching the whole item text
    // is exact, while matching its name still goes through the item's ranges.
    if (!context.street.empty() && (context.street == item.text || context.street == item.name)) {
        if (context.street == item.text)
            return {Fit::Exact, 0};
        if (item.ranges.empty())
            return {Excluded(item, readings) ? Fit::Mismatch : Fit::Named, 0, 0};
        return FitRanges(item, readings, namesSomething);
    }
    if (!StartsWith(text, at, item.name))
        return {namesSomething ? Fit::Mismatch : Fit::Unknown, 0};
    // The numbers are read again after the item's name and any 大字 or 字, not at `at`.
    const std::size_t after = SkipAreaMarker(text, at + item.name.size());
    const NumberReadings numbers = ReadingsOf(ReadAddressNumbers(*context.address, after));
    const auto nameLength = static_cast<uint16_t>(std::min<std::size_t>(item.name.size(), 0xFFFF));
    NoteFit fit;
    if (item.rest)
        fit = {Fit::Rest, 0, 0};
    else if (item.ranges.empty())
        fit = {Excluded(item, numbers) ? Fit::Mismatch : Fit::Named, 0, 0};
    else
        fit = FitRanges(item, numbers, after < text.size() && IsNameCharacter(text[after]));
    // The longer of two names that both begin the rest is the one written (七瀬南部, not 七瀬).
    if (fit.fit != Fit::Mismatch)
        fit.nameLength = nameLength;
    return fit;
}

} // namespace

AddressNumbers ReadAddressNumbers(const FoldedText& address, std::size_t from)
{
    const std::u16string_view text = address.text;
    AddressNumbers numbers;
    std::size_t p = from;
    // blankBefore may be shorter than the text; a position past it counts as no blank.
    const auto blankAt = [&](std::size_t i) { return i < address.blankBefore.size() && address.blankBefore[i]; };
    // The digits at `at`, up to a blank: "1-2 3F" holds the numbers 1 and 2.
    const auto digitsHere = [&](std::size_t& at) -> std::optional<int32_t> {
        std::size_t end = at;
        // The scan stops at a blank inside a run of digits, so "1 2" reads only the 1.
        while (end < text.size() && IsAsciiDigit(text[end]) && (end == at || !blankAt(end)))
            ++end;
        std::size_t read = at;
        const std::optional<int32_t> value = DigitsAt(text.substr(0, end), read);
        if (value)
            at = read;
        return value;
    };
    if (StartsWith(text, p, u"第") && p + 1 < text.size() && IsAsciiDigit(text[p + 1]))
        ++p;
    std::optional<int32_t> value = digitsHere(p);
    if (!value)
        return numbers;
    while (true) {
        const NumberUnit unit = ReadUnit(text, p);
        // chomeWritten holds only when the first number carries 丁目. banchiWritten holds when the
        // block unit sits on the number right after that, or on the first number when no 丁目 came.
        if (numbers.count == 0 && unit == NumberUnit::Chome)
            numbers.chomeWritten = true;
        if (unit == NumberUnit::Block && numbers.count == (numbers.chomeWritten ? 1 : 0))
            numbers.banchiWritten = true;
        numbers.values[numbers.count++] = *value;
        numbers.end = p;
        if (numbers.count == numbers.values.size())
            break;
        // What may come between two numbers: a dash or の, or nothing after a unit; blanks
        // only after a unit or around a dash.
        std::size_t q = p;
        // After a unit the next number may follow directly. Without a unit, only a dash or の joins
        // the next number, and a blank ends the run unless a dash comes after it.
        bool joined = unit != NumberUnit::None;
        if (!joined && blankAt(q) && !(q < text.size() && text[q] == u'-'))
            break;
        if (q < text.size() && (text[q] == u'-' || text[q] == u'の')) {
            joined = true;
            ++q;
        }
        if (!joined)
            break;
        if (StartsWith(text, q, u"第"))
            ++q;
        value = digitsHere(q);
        if (!value)
            break;
        // p moves only once a further number is read, so numbers.end stays just after the last
        // number taken.
        p = q;
    }
    return numbers;
}

NumberReadings ReadingsOf(const AddressNumbers& numbers)
{
    NumberReadings readings;
    if (numbers.count == 0)
        return readings;
    // "2-5-8" gives chome = 2丁目 with blocks 5, 8, and blocks = 2, 5, 8, each capped at the key's
    // block capacity.
    NumberKey chome, blocks;
    chome.chome = numbers.values[0];
    for (uint8_t i = 1; i < numbers.count && chome.blockCount < chome.blocks.size(); ++i)
        chome.blocks[chome.blockCount++] = numbers.values[i];
    for (uint8_t i = 0; i < numbers.count && blocks.blockCount < blocks.blocks.size(); ++i)
        blocks.blocks[blocks.blockCount++] = numbers.values[i];
    // A written unit decides the single reading. With nothing written, three or more numbers try
    // the 丁目 reading first, while one or two try blocks first: "12-3" tries blocks 12, 3 before
    // 12丁目3.
    if (numbers.chomeWritten) {
        readings.keys[readings.count++] = chome;
    } else if (numbers.banchiWritten) {
        readings.keys[readings.count++] = blocks;
    } else if (numbers.count >= 3) {
        readings.keys[readings.count++] = chome;
        readings.keys[readings.count++] = blocks;
    } else {
        readings.keys[readings.count++] = blocks;
        readings.keys[readings.count++] = chome;
    }
    return readings;
}

bool Covers(const NumberRange& range, const NumberKey& key)
{
    // A range with a 丁目 on either end only covers keys that have one, and a range without one only
    // covers keys that have none.
    const bool chomeLevel = range.low.chome >= 0 || range.high.chome >= 0;
    if (chomeLevel != (key.chome >= 0))
        return false;
    if (!range.openLow && Compare(key, range.low) < 0)
        return false;
    // An open upper end has no bound to compare against.
    if (range.openHigh)
        // "3丁目283番以上" stays within its 丁目.
        return !(range.low.chome >= 0 && range.low.blockCount > 0 && key.chome != range.low.chome);
    return Compare(key, range.high) <= 0;
}

FloorMention FindFloor(std::u16string_view text)
{
    FloorMention mention;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the start of a digit run is tried; for "12階" that is the 1.
        if (!IsAsciiDigit(text[i]) || (i > 0 && IsAsciiDigit(text[i - 1])))
            continue;
        std::size_t j = i;
        const std::optional<int32_t> value = DigitsAt(text, j);
        if (!value || j >= text.size() || (text[j] != u'階' && text[j] != u'f'))
            continue;
        mention.found = true;
        mention.floor = *value;
        // A floor preceded by 地下 or b is a basement.
        mention.basement = (i >= 2 && text.substr(i - 2, 2) == u"地下") || (i >= 1 && text[i - 1] == u'b');
        return mention;
    }
    return mention;
}

// Returns `from` unchanged when no marker is there; callers compare the result with `from` to see
// whether one was skipped.
std::size_t SkipAreaMarker(std::u16string_view text, std::size_t from)
{
    if (StartsWith(text, from, u"大字"))
        return from + 2;
    if (StartsWith(text, from, u"字"))
        return from + 1;
    return from;
}

NoteFit FitNote(const TownNote& note, const TownContext& context)
{
    const std::u16string_view text = context.address->text;
    // Where the town ends (context.rest) an area marker may still come before the numbers, and is
    // skipped.
    std::size_t at = SkipAreaMarker(text, context.rest);
    // A sub-area or street may follow in parentheses: 中之町（三条通麩屋町西入）.
    if (at < text.size() && text[at] == u'(')
        ++at;
    const AddressNumbers numbers = ReadAddressNumbers(*context.address, at);
    const NumberReadings readings = ReadingsOf(numbers);
    // The reading whose first number is (kind Chome) or is not (else) a 丁目.
    const auto kindFit = [&](bool wantChome) -> NoteFit {
        if (readings.count == 0)
            return {Fit::Unknown, 0};
        for (uint8_t i = 0; i < readings.count; ++i)
            if ((readings.keys[i].chome >= 0) == wantChome)
                return {Fit::Plain, i};
        return {Fit::Mismatch, 0};
    };
    switch (note.kind) {
    // These kinds put no condition on the numbers.
    case NoteKind::None:
    case NoteKind::ExceptBuildings:
    case NoteKind::Floor:
    case NoteKind::FloorUnknown:
        return {Fit::Plain, 0};
    case NoteKind::Rest:
        return {Fit::Rest, 0};
    case NoteKind::Chome:
        return kindFit(true);
    case NoteKind::Banchi:
        return kindFit(false);
    // A 大字 written before the town fits this note exactly; otherwise the note is checked like a 番地
    // note.
    case NoteKind::Daiji:
        if (context.daijiWritten)
            return {Fit::Exact, 0};
        return kindFit(false);
    case NoteKind::Items:
    case NoteKind::AllBut: {
        // The best item matched the longer name; on equal length, the lower Fit value; then the
        // earlier reading.
        NoteFit best{Fit::Mismatch, 0};
        for (const NoteItem& item : note.items) {
            const NoteFit fit = FitItem(item, context, at, readings);
            if (fit.nameLength > best.nameLength ||
                (fit.nameLength == best.nameLength && (static_cast<int>(fit.fit) < static_cast<int>(best.fit) ||
                                                       (fit.fit == best.fit && fit.reading < best.reading))))
                best = fit;
        }
        if (note.kind == NoteKind::Items)
            return best;
        // For AllBut the items name what is left out: an exact or named hit puts the address in
        // the excluded part, and anything else fits plainly unless it could not be told.
        if (best.fit == Fit::Exact || best.fit == Fit::Named)
            return {Fit::Mismatch, 0};
        return {best.fit == Fit::Unknown ? Fit::Unknown : Fit::Plain, 0};
    }
    }
    return {Fit::Mismatch, 0};
}

} // namespace locate
