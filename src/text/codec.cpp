/*
 * Converts between code page 932 bytes and UTF-8 or UTF-16 with ICU's windows-31j converter,
 * opened lazily once per thread. Text that is all ASCII skips ICU. Decoding writes U+FFFD for
 * bytes without a character and swaps back three control codes. Encoding swaps them the other way
 * first and fails on a character the code page lacks. Two bitsets of 65536 entries are built once
 * by decoding every lead/trail pair and encoding the result again; FindInvalidCp932 and
 * HasTwoForms answer from them. The per-thread converter is shared by every call on that thread,
 * so each conversion starts with ucnv_reset.
 */
#include "text/codec.h"

#include "platform/thread_slot.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ustring.h>

#include <array>
#include <bitset>
#include <memory>

namespace text {
namespace {

// Every byte sequence without a character becomes U+FFFD, the same for illegal and unassigned
// bytes (ICU's own substitution writes SUB for some of them).
void SubstituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                    UConverterCallbackReason reason, UErrorCode* status)
{
    // ICU orders its reasons as unassigned, illegal, irregular, then reset, close and clone; those
    // last three carry no bytes and are left alone.
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    const UChar replacement = 0xFFFD;
    // Writes one unit at source offset 0 in place of the whole bad sequence.
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

struct ConverterCloser
{
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Gives null when ICU cannot open or set up the converter.
ConverterPtr OpenConverter()
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status))
        return nullptr;
    // Encoding must fail on a character without a code page 932 form instead of writing '?'.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter.get(), SubstituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
    // ICU functions do nothing once status holds a failure, so one check after both setters covers
    // both.
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// The slot's destructor closes each thread's converter when that thread ends.
UConverter* Converter()
{
    // ICU converters are not thread-safe; one per thread keeps tests and tools honest.
    static platform::ThreadSlot converters([](void* converter) { ucnv_close(static_cast<UConverter*>(converter)); });
    auto* converter = static_cast<UConverter*>(converters.Get());
    if (converter == nullptr) {
        converter = OpenConverter().release();
        converters.Set(converter);
    }
    return converter;
}

// ICU's windows-31j table follows IBM in swapping three control codes (1A, 1C, 7F); code page
// 932 maps every byte below 80 to itself, as the ASCII shortcuts here do. These two undo the
// swap after decoding and before encoding.
char16_t FromIcuControl(char16_t c)
{
    // Maps ICU's output to the code page's own codes: ICU's 1C becomes 1A, 7F becomes 1C and 1A
    // becomes 7F.
    switch (c) {
    case 0x1C:
        return 0x1A;
    case 0x7F:
        return 0x1C;
    case 0x1A:
        return 0x7F;
    default:
        return c;
    }
}

// The inverse of FromIcuControl: 0x7F goes to 0x1C here and back to 0x7F there.
char16_t ToIcuControl(char16_t c)
{
    switch (c) {
    case 0x1A:
        return 0x1C;
    case 0x1C:
        return 0x7F;
    case 0x7F:
        return 0x1A;
    default:
        return c;
    }
}

// The empty text counts as ASCII.
bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// validPair is indexed by lead << 8 | trail, as in 0x82A0 for lead 82 and trail A0.
struct Tables
{
    std::bitset<65536> validPair;
    std::bitset<65536> twoForms; // indexed by UTF-16 unit
};

const Tables& BuildTables()
{
    // A function-local static is built once, even when several threads ask at once. It is built
    // with the converter of the first thread that asks.
    static const Tables tables = [] {
        Tables t;
        UConverter* c = Converter();
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            if (!IsLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                if (!IsTrailByte(static_cast<unsigned char>(trail)))
                    continue;
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                UChar u[4];
                UErrorCode status = U_ZERO_ERROR;
                ucnv_reset(c);
                const int32_t n = ucnv_toUChars(c, u, 4, in, 2, &status);
                // A pair counts only if it decodes to exactly one UTF-16 unit that is not the
                // replacement written by SubstituteReplacementCharacter.
                if (U_FAILURE(status) || n != 1 || u[0] == 0xFFFD)
                    continue;
                t.validPair.set(lead << 8 | trail);
                char out[4];
                status = U_ZERO_ERROR;
                ucnv_reset(c);
                const int32_t m = ucnv_fromUChars(c, out, 4, u, 1, &status);
                // If the character encodes to bytes other than the pair it came from, some other
                // pair also decodes to it, so the character has two forms.
                if (U_FAILURE(status) || m != 2 || out[0] != in[0] || out[1] != in[1])
                    t.twoForms.set(u[0]);
            }
        }
        // Leaves the shared converter without state from the last pair.
        ucnv_reset(c);
        return t;
    }();
    return tables;
}

} // namespace

std::u16string ToUtf16(std::string_view cp932)
{
    std::u16string out;
    // Each byte becomes the unit of the same value, which is how the code page maps bytes below
    // 0x80.
    if (IsAscii(cp932)) {
        out.assign(cp932.begin(), cp932.end());
        return out;
    }
    UConverter* c = Converter();
    // One unit per input byte is enough, because every character of the code page takes at least
    // one byte and lies in the BMP.
    out.resize(cp932.size());
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), cp932.data(),
                                    static_cast<int32_t>(cp932.size()), &status);
    // If ICU fails, the result is U+FFFD once for each input byte.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::u16string(cp932.size(), u'\uFFFD');
    out.resize(static_cast<std::size_t>(n));
    for (char16_t& ch : out)
        ch = FromIcuControl(ch);
    return out;
}

std::string ToUtf8(std::string_view cp932)
{
    if (IsAscii(cp932))
        return std::string(cp932);
    return Utf16ToUtf8(ToUtf16(cp932));
}

std::optional<std::string> FromUtf16(std::u16string_view utf16)
{
    std::string out;
    bool ascii = true;
    for (char16_t ch : utf16)
        if (ch >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        out.reserve(utf16.size());
        for (char16_t ch : utf16)
            out.push_back(static_cast<char>(ch));
        return out;
    }
    std::u16string icu(utf16);
    for (char16_t& ch : icu)
        ch = ToIcuControl(ch);
    UConverter* c = Converter();
    // A unit takes at most two bytes in the code page; 5 units get 12 bytes, with 2 to spare.
    out.resize(utf16.size() * 2 + 2);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_reset(c);
    const int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), icu.data(),
                                      static_cast<int32_t>(icu.size()), &status);
    // The STOP callback can halt conversion midway; resetting again leaves no state behind for the
    // next caller.
    ucnv_reset(c);
    // A character without a code page 932 form stops conversion here, and the function gives
    // nullopt.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
        return std::nullopt;
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return FromUtf16(Utf8ToUtf16(utf8));
}

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    // A UTF-8 byte yields at most one UTF-16 unit: a 4-byte sequence gives 2 units. One extra slot
    // leaves room for a terminator. If ICU fails, the result is empty.
    std::u16string out(utf8.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf8.data(),
                         static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    // A unit yields at most three UTF-8 bytes: a surrogate pair, 2 units, gives 4 bytes. One extra
    // byte leaves room for a terminator. If ICU fails, the result is empty.
    std::string out(utf16.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length, utf16.data(),
                       static_cast<int32_t>(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::size_t FindInvalidCp932(std::string_view bytes)
{
    const auto& valid = BuildTables().validPair;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        // Bytes below 0x80 and the half-width range A1..DF always stand alone.
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) {
            ++i;
            continue;
        }
        // Any other byte must be a lead byte followed by a byte that forms a decodable pair. A
        // lead byte at the very end fails here, as in "41 82", which gives 1.
        if (!IsLeadByte(b) || i + 1 >= n || !valid.test(static_cast<std::size_t>(b) << 8 | p[i + 1]))
            return i;
        i += 2;
    }
    return std::string_view::npos;
}

bool HasTwoForms(char16_t c)
{
    // The first call builds both tables; later calls only test a bit.
    return BuildTables().twoForms.test(c);
}

bool LooksLikeUtf8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    bool multiByte = false;
    std::size_t i = 0;
    // A UTF-8 byte order mark is enough on its own, even if only ASCII follows it.
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return true;
    while (i < n) {
        const unsigned char b = p[i];
        std::size_t extra;
        // The first byte sets the count of continuation bytes. C0, C1, F5..FF and stray
        // continuation bytes give false at once.
        if (b < 0x80)
            extra = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            extra = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            extra = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            extra = 3;
        else
            return false;
        // A sequence cut off by the end decides nothing; the result is whatever came before it.
        // For E3 81 alone the result is false.
        if (i + extra >= n && extra > 0)
            return multiByte; // a sample may end inside a character
        for (std::size_t k = 1; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        multiByte = multiByte || extra > 0;
        i += extra + 1;
    }
    return multiByte;
}

} // namespace text
