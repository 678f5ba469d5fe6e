/*
 * Fills one table of libzip's functions, found by name in TOVANE_LIBZIP_SONAME on the first call,
 * or taken from the linked library without it; a failed load stays nullptr for good.
 */
#include "loaded/libzip.h"

#include "loaded/library.h"

namespace loaded {

#ifdef TOVANE_LIBZIP_SONAME
const char* const kLibzipFile = TOVANE_LIBZIP_SONAME;

const Libzip* LoadLibzip()
{
    static const Libzip* const zip = Load<Libzip>(TOVANE_LIBZIP_SONAME, [](void* library, Libzip& table) {
        bool found = true;
// The table's names drop libzip's zip_ prefix; adjacent literals put it back for the lookup, as ##
// does in the linked branch.
#define TOVANE_LIBZIP_FIND(name) found = found && Find(library, "zip_" #name, table.name);
        TOVANE_LIBZIP_FUNCTIONS(TOVANE_LIBZIP_FIND)
#undef TOVANE_LIBZIP_FIND
        return found;
    });
    return zip;
}
#else
const char* const kLibzipFile = "libzip";

const Libzip* LoadLibzip()
{
    static const Libzip zip = [] {
        Libzip linked;
#define TOVANE_LIBZIP_TAKE(name) linked.name = &::zip_##name;
        TOVANE_LIBZIP_FUNCTIONS(TOVANE_LIBZIP_TAKE)
#undef TOVANE_LIBZIP_TAKE
        return linked;
    }();
    return &zip;
}
#endif

} // namespace loaded
