/*
 * Fills one table of expat's functions: with TOVANE_EXPAT_SONAME each is looked up by name on the
 * first call, otherwise the table points at the linked functions.
 */
#include "loaded/expat.h"

#include "loaded/library.h"

namespace loaded {

#ifdef TOVANE_EXPAT_SONAME
const char* const kExpatFile = TOVANE_EXPAT_SONAME;

const Expat* LoadExpat()
{
    static const Expat* const expat = Load<Expat>(TOVANE_EXPAT_SONAME, [](void* library, Expat& table) {
        bool found = true;
// found turns false at the first missing name, and the && skips the lookups after it.
#define TOVANE_EXPAT_FIND(name) found = found && Find(library, #name, table.name);
        TOVANE_EXPAT_FUNCTIONS(TOVANE_EXPAT_FIND)
#undef TOVANE_EXPAT_FIND
        return found;
    });
    return expat;
}
#else
const char* const kExpatFile = "libexpat";

const Expat* LoadExpat()
{
    static const Expat expat = [] {
        Expat linked;
#define TOVANE_EXPAT_TAKE(name) linked.name = &::name;
        TOVANE_EXPAT_FUNCTIONS(TOVANE_EXPAT_TAKE)
#undef TOVANE_EXPAT_TAKE
        return linked;
    }();
    return &expat;
}
#endif

} // namespace loaded
