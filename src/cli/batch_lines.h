#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a batch's input as read: split at line feeds, and each taken as text (UTF-8 or
// code page 932) or refused.
namespace cli {

// A line longer than this, its line ending not counted, is not read.
inline constexpr std::size_t kMaxBatchLineBytes = 4096;

// Splits what a file descriptor gives into lines: LF or CR LF ends a line, a byte order mark
// before the first line is dropped, the last line may lack its line feed. Of a line longer than
// kMaxBatchLineBytes only the first bytes are held, however long it is.
class LineReader
{
public:
    explicit LineReader(int fd);

    // The next line without its ending: its bytes (at most kMaxBatchLineBytes + 1 of them;
    // valid until the next call) and its whole length. False at the end of the input, or when
    // reading failed (Error() then tells why).
    bool Next(std::string_view& bytes, std::size_t& length);
    // True when the next line is read already, so that Next() does not wait for the input.
    bool HasLine() const;
    // The errno of a failed read, else 0.
    int Error() const { return error; }
    // Lines returned so far.
    int64_t LineCount() const { return lines; }

private:
    bool Fill();
    void Hold(std::string_view part);
    bool Finish(std::string_view line, std::size_t lineLength, std::string_view& bytes, std::size_t& length);

    int in;
    std::vector<char> buffer;
    std::size_t at = 0;     // the first byte of the buffer not yet returned
    std::size_t filled = 0; // bytes read into the buffer
    bool ended = false;
    int error = 0;
    std::string held;           // the first bytes of a line that began in an earlier read
    std::size_t heldLength = 0; // its whole length so far
    int64_t lines = 0;
};

enum class Refusal
{
    None,
    InvalidEncoding, // neither UTF-8 nor code page 932
    Nul,
    TooLong,
};

// Takes each line as text: a line that is valid UTF-8 is UTF-8, else one that is valid code page
// 932 is decoded from it, else it is refused; so is a line with a NUL or over kMaxBatchLineBytes.
class LineDecoder
{
public:
    // The refusal of the line (bytes as LineReader::Next gives them, of the whole length), and
    // its text: the line in UTF-8 when read, else what it shows of itself (U+FFFD in place of
    // each byte that is not part of a character and of each NUL; of a long line its first
    // kMaxBatchLineBytes bytes without the character they cut, and "…"). The text is valid
    // until the next call.
    Refusal Decode(std::string_view bytes, std::size_t length, std::string_view& text);

private:
    std::string decoded;
};

} // namespace cli
