#include "text/width_mapping.h"

#include "loaded/icu_transliterator.h"
#include "platform/thread_slot.h"

namespace text {
namespace {

void CloseTransliterator(void* t)
{
    loaded::LoadIcuI18n()->utrans_close(static_cast<UTransliterator*>(t));
}

// The thread's transliterator of the slot: ICU's are not to be shared between threads, and
// building one costs milliseconds, so each thread keeps the one it built.
UTransliterator* OfThisThread(platform::ThreadSlot& slot, const char16_t* id)
{
    if (void* made = slot.Get())
        return static_cast<UTransliterator*>(made);
    const loaded::IcuI18n* icu = loaded::LoadIcuI18n();
    if (icu == nullptr)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    UTransliterator* t = icu->utrans_openU(id, -1, UTRANS_FORWARD, nullptr, 0, nullptr, &status);
    if (U_FAILURE(status))
        return nullptr;
    slot.Set(t);
    return t;
}

std::u16string Apply(UTransliterator* t, std::u16string_view text)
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
        loaded::LoadIcuI18n()->utrans_transUChars(t, out.data(), &outLength, capacity, 0, &limit, &status);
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
    static platform::ThreadSlot transliterators(CloseTransliterator);
    return Apply(OfThisThread(transliterators, u"Fullwidth-Halfwidth"), text);
}

std::u16string ToFullWidth(std::u16string_view text)
{
    static platform::ThreadSlot transliterators(CloseTransliterator);
    return Apply(OfThisThread(transliterators, u"Halfwidth-Fullwidth"), text);
}

} // namespace text
