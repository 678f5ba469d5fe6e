/*
 * Fills one table of ICU's transliterator functions, looked up in TOVANE_ICU_I18N_SONAME on the
 * first call or, without it, taken from the linked library.
 */
#include "loaded/icu_transliterator.h"

#include "loaded/library.h"

// Two steps so that the name is macro-expanded before it becomes a string: the header's renamed
// symbol is looked up, not the bare name.
#define TOVANE_ICU_TEXT(x) #x
#define TOVANE_ICU_NAME(x) TOVANE_ICU_TEXT(x)

namespace loaded {

#ifdef TOVANE_ICU_I18N_SONAME
const IcuI18n* LoadIcuI18n()
{
    static const IcuI18n* const icu = Load<IcuI18n>(TOVANE_ICU_I18N_SONAME, [](void* library, IcuI18n& table) {
        bool found = true;
#define TOVANE_ICU_I18N_FIND(name) found = found && Find(library, TOVANE_ICU_NAME(name), table.name);
        TOVANE_ICU_I18N_FUNCTIONS(TOVANE_ICU_I18N_FIND)
#undef TOVANE_ICU_I18N_FIND
        return found;
    });
    return icu;
}
#else
const IcuI18n* LoadIcuI18n()
{
    static const IcuI18n icu = [] {
        IcuI18n linked;
#define TOVANE_ICU_I18N_TAKE(name) linked.name = &::name;
        TOVANE_ICU_I18N_FUNCTIONS(TOVANE_ICU_I18N_TAKE)
#undef TOVANE_ICU_I18N_TAKE
        return linked;
    }();
    return &icu;
}
#endif

} // namespace loaded
