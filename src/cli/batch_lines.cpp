/*
 * Reads a batch's input in 64 KiB reads, splits it into lines, then judges each line's encoding
 * and builds the text it is shown as. LineReader::Next returns a line straight from its buffer
 * when a single read holds the whole line. A line that spans reads is gathered in held, which
 * keeps at most kMaxBatchLineBytes + 1 bytes while heldLength counts them all, so a longer line is
 * known to be too long without being stored. LineDecoder::Decode then takes those bytes and the
 * whole length, and any text it builds lives in decoded until the next call.
 */
#include "cli/batch_lines.h"

#include "platform/files.h"
#include "text/codec.h"
#include "text/utf8.h"

#include <algorithm>
#include <cerrno>

namespace cli {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kCut = "\xE2\x80\xA6";         // …

bool IsUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    // Leading ASCII bytes are skipped before the validator is asked, so an all-ASCII line never
    // reaches it and an empty line counts as UTF-8.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i == bytes.size() || text::FindInvalidUtf8(bytes.substr(i)) == std::string_view::npos;
}

// The line as UTF-8 with U+FFFD for each byte that is not part of a character and for each NUL.
std::string ShownAsUtf8(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size() + 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = text::Utf8SequenceLength(bytes, i);
        // At each position where no whole character starts, one U+FFFD is written and only that
        // one byte is skipped.
        if (length == 0 || bytes[i] == '\0') {
            shown += kReplacement;
            ++i;
            continue;
        }
        shown.append(bytes.substr(i, length));
        i += length;
    }
    return shown;
}

// The line decoded from code page 932 (valid there), with U+FFFD for each NUL.
std::string ShownFromCp932(std::string_view bytes)
{
    const std::string utf8 = text::ToUtf8(bytes);
    std::string shown;
    shown.reserve(utf8.size());
    // NULs are looked for in the decoded UTF-8 byte by byte; in UTF-8 a zero byte is only ever the
    // character NUL itself.
    for (char c : utf8) {
        if (c == '\0')
            shown += kReplacement;
        else
            shown += c;
    }
    return shown;
}

// The first bytes of a long line without a UTF-8 character whose first bytes end them.
std::string_view WithoutCutUtf8(std::string_view held)
{
    const std::size_t n = held.size();
    // Looks back over at most three trailing continuation bytes for the lead byte of the last
    // character; if that lead wants more bytes than remain, the character was cut and is dropped.
    // E.g. a line ending in a three-byte lead and one trail byte: back = 2, want = 3, so the last
    // two bytes go.
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        const auto b = static_cast<unsigned char>(held[n - back]);
        if ((b & 0xC0) == 0x80)
            continue;
        const std::size_t want = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return want > back ? held.substr(0, n - back) : held;
    }
    // Three continuation bytes in a row at the end are what a whole four-byte character ends in,
    // so they are kept.
    return held;
}

// The first bytes of a long line without a code page 932 lead byte whose trail byte was cut.
std::string_view WithoutCutCp932(std::string_view held)
{
    // Scans forward from the start, because a code page 932 trail byte can have the value of a
    // single-byte character and only the walk knows which bytes are leads; a lead in the last
    // place has lost its trail.
    std::size_t i = 0;
    while (i < held.size()) {
        if (text::IsLeadByte(static_cast<unsigned char>(held[i]))) {
            if (i + 1 == held.size())
                return held.substr(0, i);
            i += 2;
        } else {
            ++i;
        }
    }
    return held;
}

} // namespace

// The buffer is sized once and reused by each Fill, so a view into it lasts only until the next
// read.
LineReader::LineReader(int fd) : in(fd), buffer(kReadSize) {}

bool LineReader::Fill()
{
    const int64_t n = platform::ReadSome(in, buffer.data(), buffer.size());
    // A failed read keeps errno and leaves at and filled unchanged; a read of zero bytes marks the
    // input ended, so Next asks for no more.
    if (n < 0) {
        error = errno;
        return false;
    }
    at = 0;
    filled = static_cast<std::size_t>(n);
    ended = n == 0;
    return true;
}

void LineReader::Hold(std::string_view part)
{
    // room is what is left up to kMaxBatchLineBytes + 1, clamped at zero, while heldLength still
    // grows by the whole part. E.g. 4000 bytes held and a part of 200: room is 97, held becomes
    // 4097 bytes, heldLength 4200.
    const std::size_t room = kMaxBatchLineBytes + 1 - std::min(held.size(), kMaxBatchLineBytes + 1);
    held.append(part.substr(0, std::min(room, part.size())));
    heldLength += part.size();
}

bool LineReader::HasLine() const
{
    // Looks only at bytes already read, so it never blocks; a last line without its line feed is
    // not seen here.
    return std::string_view(buffer.data() + at, filled - at).find('\n') != std::string_view::npos;
}

bool LineReader::Next(std::string_view& bytes, std::size_t& length)
{
    // held is emptied at each call, which is why the bytes of the previous line stop being valid.
    held.clear();
    heldLength = 0;
    while (true) {
        if (at == filled) {
            if (!ended && !Fill())
                return false;
            // Nothing more was read: a partly gathered line is the last line, and with nothing
            // held the input is over.
            if (at == filled)
                return heldLength > 0 && Finish(held, heldLength, bytes, length);
        }
        const std::string_view chunk(buffer.data() + at, filled - at);
        const std::size_t lf = chunk.find('\n');
        if (lf == std::string_view::npos) {
            Hold(chunk);
            at = filled;
            continue;
        }
        at += lf + 1;
        if (heldLength == 0)
            return Finish(chunk.substr(0, lf), lf, bytes, length);
        Hold(chunk.substr(0, lf));
        return Finish(held, heldLength, bytes, length);
    }
}

bool LineReader::Finish(std::string_view line, std::size_t lineLength, std::string_view& bytes, std::size_t& length)
{
    // A line ending in CR LF: the CR belongs to the ending. (Of a line held only in part, the CR
    // is not held; the line is too long either way.)
    if (!line.empty() && lineLength == line.size() && line.back() == '\r') {
        line.remove_suffix(1);
        --lineLength;
    }
    // The byte order mark is dropped only before the first line returned, counted by lines.
    if (lines == 0 && line.starts_with(kByteOrderMark)) {
        line.remove_prefix(kByteOrderMark.size());
        lineLength -= kByteOrderMark.size();
    }
    ++lines;
    bytes = line;
    length = lineLength;
    return true;
}

Refusal LineDecoder::Decode(std::string_view bytes, std::size_t length, std::string_view& text)
{
    // A too-long line is cut to its first kMaxBatchLineBytes bytes and trimmed for each encoding;
    // code page 932 is chosen only when the UTF-8 reading fails and the 932 one holds, so bytes
    // both accept are taken as UTF-8.
    if (length > kMaxBatchLineBytes) {
        const std::string_view held = bytes.substr(0, kMaxBatchLineBytes);
        const std::string_view utf8 = WithoutCutUtf8(held);
        const std::string_view cp932 = WithoutCutCp932(held);
        decoded = !IsUtf8(utf8) && text::FindInvalidCp932(cp932) == std::string_view::npos ? ShownFromCp932(cp932)
                                                                                           : ShownAsUtf8(utf8);
        decoded += kCut;
        text = decoded;
        return Refusal::TooLong;
    }
    // A NUL passes the UTF-8 check as ASCII, so it is looked for apart from the encoding.
    const bool nul = bytes.find('\0') != std::string_view::npos;
    if (IsUtf8(bytes)) {
        if (!nul) {
            text = bytes;
            return Refusal::None;
        }
        decoded = ShownAsUtf8(bytes);
        text = decoded;
        return Refusal::Nul;
    }
    if (text::FindInvalidCp932(bytes) == std::string_view::npos) {
        decoded = ShownFromCp932(bytes);
        text = decoded;
        return nul ? Refusal::Nul : Refusal::None;
    }
    // Neither encoding holds: the bytes are shown as UTF-8 with each stray byte replaced.
    decoded = ShownAsUtf8(bytes);
    text = decoded;
    return Refusal::InvalidEncoding;
}

} // namespace cli
