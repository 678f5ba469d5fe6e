#include "rebuild/source_reader.h"

#include "text/codec.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

namespace rebuild {
namespace {

constexpr std::size_t kInitialCapacity = std::size_t{1} << 20;
// Enough of the file's start to hold several rows with Japanese text.
constexpr std::size_t kEncodingSample = std::size_t{64} << 10;
// Long values are cut in messages; a row's texts are short.
constexpr std::size_t kDetailLimit = 40;

template <typename Int> bool IsWholeNumber(std::string_view value)
{
    // The usual field: a few digits, too few to leave the range.
    constexpr std::size_t kSafeDigits = std::numeric_limits<Int>::digits10;
    if (!value.empty() && value.size() <= kSafeDigits &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return true;
    while (!value.empty() && value.front() == ' ')
        value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ')
        value.remove_suffix(1);
    Int number{};
    const char* last = value.data() + value.size();
    const auto [ptr, ec] = std::from_chars(value.data(), last, number);
    return !value.empty() && ec == std::errc() && ptr == last;
}

std::string Shown(std::string_view cp932)
{
    std::size_t cut = 0;
    while (cut < cp932.size() && cut < kDetailLimit)
        cut += text::CharLength(cp932, cut);
    std::string shown = text::ToUtf8(cp932.substr(0, cut));
    if (cut < cp932.size())
        shown += "…";
    return shown;
}

std::string HexBytes(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        out += out.empty() ? "" : " ";
        out += hex;
    }
    return out;
}

// Field (from 1) that holds byte `offset` of the line; only the bytes before it are looked at.
int32_t FieldAt(std::string_view line, std::size_t offset)
{
    int32_t field = 1;
    bool quoted = false;
    for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ',' && !quoted)
            ++field;
    }
    return field;
}

enum ByteClass : uint8_t
{
    kText,  // a single-byte character
    kLead,  // the first byte of a double-byte character
    kComma, // the field separator outside quotes
    kQuote,
    kNewline,
    kBad, // starts no character
};

constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> classes{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b == ',')
            classes[b] = kComma;
        else if (b == '"')
            classes[b] = kQuote;
        else if (b == '\n')
            classes[b] = kNewline;
        else if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
            classes[b] = kText;
        else if (text::IsLeadByte(static_cast<unsigned char>(b)))
            classes[b] = kLead;
        else
            classes[b] = kBad;
    }
    return classes;
}();

// The double-byte characters of code page 932, indexed by first byte * 256 + second byte, as
// text::FindInvalidCp932 tells them.
const std::bitset<65536>& ValidPairs()
{
    static const std::bitset<65536> pairs = [] {
        std::bitset<65536> valid;
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!text::IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (text::FindInvalidCp932(std::string_view(pair, 2)) == std::string_view::npos)
                    valid.set(lead << 8 | trail);
            }
        }
        return valid;
    }();
    return pairs;
}

// Moves p over the characters of a field up to the byte that ends it: a comma outside quotes,
// a quote inside them, a line feed, or `end`. False on a byte that starts no character. The
// byte at `end` may be read as a second byte, never taken: the reader keeps one readable
// byte past its data, and no byte that ends a line or the data is a second byte.
template <bool quoted>
bool ScanField(const unsigned char*& p, const unsigned char* end, const std::bitset<65536>& pairs)
{
    while (p < end) {
        const unsigned c = *p;
        const uint8_t kind = kByteClass[c];
        if (kind == kText || kind == (quoted ? kComma : kQuote)) {
            ++p;
        } else if (kind == kLead) {
            if (!pairs[c << 8 | p[1]])
                return false;
            p += 2;
        } else {
            return kind != kBad;
        }
    }
    return true;
}

// The usual line in a single pass that finds its end, checks its bytes and splits its fields.
// True when a line feed ends the line within the data; false at the first thing out of the
// ordinary, which the careful path then finds and names.
bool SplitWellFormed(const char* from, const char* dataEnd, std::array<std::string_view, kSourceFieldCount>& fields,
                     std::size_t fieldCount, std::size_t& lineLength)
{
    const std::bitset<65536>& pairs = ValidPairs();
    const auto* const first = reinterpret_cast<const unsigned char*>(from);
    const auto* const end = reinterpret_cast<const unsigned char*>(dataEnd);
    const unsigned char* p = first;
    std::size_t count = 0;
    for (;;) {
        if (count == fieldCount)
            return false;
        const unsigned char* start = p;
        const unsigned char* stop = nullptr;
        if (p < end && *p == '"') {
            start = ++p;
            if (!ScanField<true>(p, end, pairs) || p == end || *p != '"')
                return false;
            stop = p++;
        } else {
            if (!ScanField<false>(p, end, pairs))
                return false;
            stop = p;
        }
        if (p == end || (*p != ',' && *p != '\n'))
            return false;
        fields[count++] =
            std::string_view(reinterpret_cast<const char*>(start), static_cast<std::size_t>(stop - start));
        if (*p == '\n')
            break;
        ++p; // the comma
    }
    if (count != fieldCount)
        return false;
    std::string_view& last = fields[fieldCount - 1];
    if (!last.empty() && last.back() == '\r')
        last.remove_suffix(1);
    lineLength = static_cast<std::size_t>(p - first);
    return true;
}

// Commas outside quotes up to the first line feed; neither byte is ever the second byte of a
// double-byte character.
int32_t CountFields(std::string_view start)
{
    int32_t fields = 1;
    bool quoted = false;
    for (char c : start.substr(0, start.find('\n'))) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            ++fields;
    }
    return fields;
}

} // namespace

SourceReader::SourceReader(const SourceLayout& rowLayout) : layout(rowLayout) {}

SourceReader::~SourceReader() = default;

bool SourceReader::Fail(RebuildErrorKind kind, int32_t field, std::string detail, int osError)
{
    error.kind = kind;
    error.sourceKind = layout.kind;
    error.fileName = origin.fileName;
    error.entryName = origin.entryName;
    error.lineNumber = lineNumber;
    error.fieldNumber = field;
    error.osError = osError;
    error.detail = std::move(detail);
    return false;
}

RebuildError SourceReader::Open(const std::string& path)
{
    RebuildError openError;
    std::unique_ptr<ByteSource> file = OpenFileSource(path, std::string(layout.fileName), openError);
    if (!file) {
        error = std::move(openError);
        error.sourceKind = layout.kind;
        return error;
    }
    return Open(std::move(file));
}

RebuildError SourceReader::Open(std::unique_ptr<ByteSource> bytes)
{
    source = std::move(bytes);
    origin = source->Origin();
    capacity = kInitialCapacity;
    buffer = std::make_unique_for_overwrite<char[]>(capacity + 1); // one readable byte past the data
    if (!Refill())
        return error;
    if (end == 0) {
        Fail(RebuildErrorKind::SourceEmpty);
        return error;
    }
    // UTF-8 Japanese text partly decodes as code page 932, so the edition is told apart by its
    // start rather than by the first invalid byte.
    const std::string_view start(buffer.get(), std::min(end, kEncodingSample));
    if (text::LooksLikeUtf8(start))
        Fail(RebuildErrorKind::Utf8Edition);
    firstLineFields = CountFields(std::string_view(buffer.get(), end));
    return error;
}

RebuildError SourceReader::DamageBehind(RebuildError rowError)
{
    const bool readFailed =
        rowError.kind == RebuildErrorKind::SourceUnreadable || rowError.kind == RebuildErrorKind::ZipDamaged;
    if (!source || origin.entryName.empty() || readFailed)
        return rowError;
    // The entry's size is bounded, so this ends; the buffer's bytes are no longer needed.
    RebuildError damage;
    std::size_t n = 0;
    while (source->Read(buffer.get(), capacity, n, damage) && n > 0) {
    }
    damage.sourceKind = layout.kind;
    return damage.kind == RebuildErrorKind::ZipDamaged ? damage : rowError;
}

bool SourceReader::Refill()
{
    if (begin > 0) {
        std::memmove(buffer.get(), buffer.get() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    if (end == capacity) { // one line longer than the buffer
        if (capacity >= kMaxSourceLineLength) {
            ++lineNumber; // the line being read
            return Fail(RebuildErrorKind::LineTooLong);
        }
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2 + 1);
        std::memcpy(larger.get(), buffer.get(), end);
        buffer = std::move(larger);
        capacity *= 2;
    }
    std::size_t n = 0;
    RebuildError readError;
    if (!source->Read(buffer.get() + end, capacity - end, n, readError)) {
        error = std::move(readError);
        error.sourceKind = layout.kind;
        // A plain file's read error names the line being read; the damage of a zip's entry
        // shows wherever its data ends, so it names none.
        if (error.kind == RebuildErrorKind::SourceUnreadable)
            error.lineNumber = lineNumber + 1;
        return false;
    }
    if (n == 0)
        atEof = true;
    end += n;
    buffer[end] = '\0';
    return true;
}

bool SourceReader::Next(SourceRow& row)
{
    if (error)
        return false;
    std::size_t lineLength = 0;
    if (SplitWellFormed(buffer.get() + begin, buffer.get() + end, fields, static_cast<std::size_t>(layout.fieldCount),
                        lineLength)) {
        begin += lineLength + 1;
        ++lineNumber;
        return FinishRow(row);
    }

    // The line is out of the ordinary, or not all in the buffer yet.
    std::string_view line;
    for (;;) {
        const char* from = buffer.get() + begin;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end - begin));
        if (newline != nullptr) {
            line = std::string_view(from, static_cast<std::size_t>(newline - from));
            begin += line.size() + 1;
            break;
        }
        if (atEof) {
            if (begin == end)
                return false;
            line = std::string_view(from, end - begin); // the last line may lack its line ending
            begin = end;
            break;
        }
        if (!Refill())
            return false;
    }
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return SplitCarefully(line) && FinishRow(row);
}

bool SourceReader::FinishRow(SourceRow& row)
{
    if (!IsWholeNumber<int32_t>(fields[0]))
        return Fail(RebuildErrorKind::NotANumber, 1, Shown(fields[0]));
    for (int32_t i = layout.firstShortNumberField; i <= layout.lastShortNumberField; ++i)
        if (!IsWholeNumber<int16_t>(Field(i)))
            return Fail(RebuildErrorKind::NotANumber, i, Shown(Field(i)));

    row.code = Field(layout.codeField);
    row.prefecture = Field(layout.prefectureField);
    row.city = Field(layout.cityField);
    row.town = Field(layout.townField);
    const auto optional = [this](int32_t field) { return field > 0 ? Field(field) : std::string_view(); };
    row.street = optional(layout.streetField);
    row.name = optional(layout.nameField);
    row.prefectureReading = optional(layout.prefectureReadingField);
    row.cityReading = optional(layout.cityReadingField);
    row.townReading = optional(layout.townReadingField);
    row.nameReading = optional(layout.nameReadingField);
    return true;
}

bool SourceReader::SplitCarefully(std::string_view line)
{
    if (const std::size_t bad = text::FindInvalidCp932(line); bad != std::string_view::npos) {
        if (text::LooksLikeUtf8(line))
            return Fail(RebuildErrorKind::Utf8Edition);
        return Fail(RebuildErrorKind::InvalidBytes, FieldAt(line, bad), HexBytes(line.substr(bad, 2)));
    }
    if (line.empty())
        return Fail(RebuildErrorKind::EmptyLine);

    // Comma, quote and line feed never occur as the second byte of a double-byte character,
    // so the line can be split byte by byte.
    int32_t count = 0;
    const char* p = line.data();
    const char* const last = p + line.size();
    for (;;) {
        std::string_view value;
        if (p < last && *p == '"') {
            const auto* close =
                static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(last - p - 1)));
            if (close == nullptr)
                return Fail(RebuildErrorKind::UnterminatedQuote, count + 1);
            value = std::string_view(p + 1, static_cast<std::size_t>(close - p - 1));
            p = close + 1;
            if (p < last && *p != ',')
                return Fail(RebuildErrorKind::TextAfterQuote, count + 1,
                            Shown(std::string_view(p, static_cast<std::size_t>(last - p))));
        } else {
            const auto* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(last - p)));
            const char* stop = comma != nullptr ? comma : last;
            value = std::string_view(p, static_cast<std::size_t>(stop - p));
            p = stop;
        }
        if (count < layout.fieldCount)
            fields[static_cast<std::size_t>(count)] = value;
        ++count;
        if (p == last)
            break;
        ++p; // the comma
    }
    if (count != layout.fieldCount)
        return Fail(RebuildErrorKind::FieldCount, 0, std::to_string(count));
    return true;
}

} // namespace rebuild
