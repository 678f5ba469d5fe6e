#include "text/width_mapping.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace text {
namespace {

std::unique_ptr<icu::Transliterator> Open(const char* id)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
    if (U_FAILURE(status))
        return nullptr;
    return t;
}

std::u16string Apply(const icu::Transliterator* t, std::u16string_view text)
{
    if (t == nullptr)
        return std::u16string(text);
    icu::UnicodeString s(text.data(), static_cast<int32_t>(text.size()));
    t->transliterate(s);
    return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

bool IsAscii(std::u16string_view text)
{
    for (char16_t c : text)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::u16string ToHalfWidth(std::u16string_view text)
{
    // Building a transliterator costs milliseconds; plain ASCII has nothing to map.
    if (IsAscii(text))
        return std::u16string(text);
    thread_local std::unique_ptr<icu::Transliterator> t = Open("Fullwidth-Halfwidth");
    return Apply(t.get(), text);
}

std::u16string ToFullWidth(std::u16string_view text)
{
    thread_local std::unique_ptr<icu::Transliterator> t = Open("Halfwidth-Fullwidth");
    return Apply(t.get(), text);
}

} // namespace text
