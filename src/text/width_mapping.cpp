#include "text/width_mapping.h"

#include "loaded/icu_transliterator.h"

#include <memory>

namespace text {
namespace {

struct Close
{
    void operator()(UTransliterator* t) const { loaded::LoadIcuI18n()->utrans_close(t); }
};
using Transliterator = std::unique_ptr<UTransliterator, Close>;

Transliterator Open(const char16_t* id)
{
    const loaded::IcuI18n* icu = loaded::LoadIcuI18n();
    if (icu == nullptr)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Transliterator t(icu->utrans_openU(id, -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status));
    if (U_FAILURE(status))
        return nullptr;
    return t;
}

std::u16string Apply(const Transliterator& t, std::u16string_view text)
{
    if (t == nullptr)
        return std::u16string(text);
    const auto length = static_cast<int32_t>(text.size());
    // Half width can take two characters for one (ガ → ｶﾞ); a longer result is told and retried.
    int32_t capacity = 2 * length + 16;
    while (true) {
        std::u16string out(static_cast<std::size_t>(capacity), u'\0');
        out.replace(0, text.size(), text);
        int32_t outLength = length;
        int32_t limit = length;
        UErrorCode status = U_ZERO_ERROR;
        loaded::LoadIcuI18n()->utrans_transUChars(t.get(), out.data(), &outLength, capacity, 0, &limit, &status);
        if (outLength > capacity) {
            capacity = outLength;
            continue;
        }
        if (U_FAILURE(status))
            return std::u16string(text);
        out.resize(static_cast<std::size_t>(outLength));
        return out;
    }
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
    thread_local const Transliterator t = Open(u"Fullwidth-Halfwidth");
    return Apply(t, text);
}

std::u16string ToFullWidth(std::u16string_view text)
{
    thread_local const Transliterator t = Open(u"Halfwidth-Fullwidth");
    return Apply(t, text);
}

} // namespace text
