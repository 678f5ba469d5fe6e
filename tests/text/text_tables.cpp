/*
 * Builds the reference tables as lines of hex fields separated by tabs. The decoding table covers
 * every single byte and every pair of lead and trail bytes. The encoding table covers every BMP
 * character that is not a surrogate. The width tables and the folding table list only the
 * characters their function changes. Lines follow code point or byte order, so two runs of the
 * same functions give the same text, and a table can be compared with a stored one line by line.
 */
#include "text/text_tables.h"

#include "locate/address_folding.h"
#include "text/codec.h"
#include "text/width_mapping.h"

#include <cstdio>
#include <string_view>

namespace testsupport {
namespace {

// Two upper-case hex digits per byte, with no separator: the bytes 81 60 give "8160". The buffer
// holds two digits and the terminator.
std::string Hex(std::string_view bytes)
{
    std::string out;
    char digits[3];
    for (char b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(b));
        out += digits;
    }
    return out;
}

std::string Hex(std::u16string_view units)
{
    std::string out;
    // The buffer fits a blank, four digits and the terminator. Every unit but the first is
    // preceded by a blank, so FF71 followed by FF9E gives "FF71 FF9E".
    char digits[6];
    for (char16_t u : units) {
        std::snprintf(digits, sizeof digits, "%s%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += digits;
    }
    return out;
}

// A lone surrogate half is not a whole character, so the tables leave these code units out.
bool IsSurrogate(unsigned c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// Each character of the plane, surrogates aside, with what `map` makes of it where that differs.
template <typename Map> std::string ChangedCharacters(Map map)
{
    std::string table;
    // The counter is unsigned rather than char16_t, because a char16_t would wrap after FFFF and
    // the loop would never end.
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (IsSurrogate(c))
            continue;
        const std::u16string one(1, static_cast<char16_t>(c));
        const std::u16string mapped = map(one);
        // Only characters that change get a line, so a character that starts or stops changing
        // shows up as a line added or removed.
        if (mapped != one)
            table += Hex(one) + "\t" + Hex(mapped) + "\n";
    }
    return table;
}

} // namespace

std::string Cp932DecodingTable()
{
    std::string table;
    auto line = [&](const std::string& bytes) {
        // Bytes, a tab and the decoded units, plus a tab and "!" where FindInvalidCp932 refuses
        // the bytes. The decoding is still recorded, replacement characters included.
        table += Hex(bytes) + "\t" + Hex(text::ToUtf16(bytes)) +
                 (text::FindInvalidCp932(bytes) != std::string::npos ? "\t!" : "") + "\n";
    };
    // Every single byte gets a line, lead bytes included, and a lead byte on its own counts as
    // invalid.
    for (unsigned b = 0; b <= 0xFF; ++b)
        line(std::string(1, static_cast<char>(b)));
    // IsLeadByte picks the lead bytes out of 81 to FC. Each lead byte is then paired with every
    // trail byte from 40 to FC.
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!text::IsLeadByte(static_cast<unsigned char>(lead)))
            continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            line(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
    return table;
}

std::string Cp932EncodingTable()
{
    std::string table;
    for (unsigned c = 0; c <= 0xFFFF; ++c) {
        if (IsSurrogate(c))
            continue;
        const std::u16string one(1, static_cast<char16_t>(c));
        // A character that FromUtf16 refuses gets no line at all, so leaving it out is how the
        // table records that refusal.
        if (const std::optional<std::string> bytes = text::FromUtf16(one))
            table += Hex(one) + "\t" + Hex(*bytes) + (text::HasTwoForms(one[0]) ? "\t2" : "") + "\n";
    }
    return table;
}

std::string HalfWidthTable()
{
    return ChangedCharacters([](const std::u16string& s) { return text::ToHalfWidth(s); });
}

std::string FullWidthTable()
{
    // Mapping single characters alone never shows how a kana combines with the voiced mark after
    // it, so the pairs are added.
    std::string table = ChangedCharacters([](const std::u16string& s) { return text::ToFullWidth(s); });
    // The voiced marks join the katakana before them, where such a character exists.
    for (char16_t kana = u'\uFF61'; kana <= u'\uFF9F'; ++kana)
        for (const char16_t mark : {u'\uFF9E', u'\uFF9F'}) {
            // Every pair gets a line, whether or not it combines.
            const std::u16string pair{kana, mark};
            table += Hex(pair) + "\t" + Hex(text::ToFullWidth(pair)) + "\n";
        }
    return table;
}

std::string FoldingTable()
{
    // Each character is folded on its own, so only single-character changes appear here.
    return ChangedCharacters([](const std::u16string& s) { return locate::FoldName(s); });
}

} // namespace testsupport
