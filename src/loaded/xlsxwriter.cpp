/*
 * Fills one table of libxlsxwriter's functions. With TOVANE_XLSXWRITER_SONAME they are looked up
 * on the first call, and a missing library or function gives nullptr, kept because the static is
 * set only once; otherwise they point at the linked functions.
 */
#include "loaded/xlsxwriter.h"

#include "loaded/library.h"

namespace loaded {

#ifdef TOVANE_XLSXWRITER_SONAME
const char* const kXlsxwriterFile = TOVANE_XLSXWRITER_SONAME;

const Xlsxwriter* LoadXlsxwriter()
{
    static const Xlsxwriter* const xlsx =
        Load<Xlsxwriter>(TOVANE_XLSXWRITER_SONAME, [](void* library, Xlsxwriter& table) {
            bool found = true;
// Lookups stop after the first name not found.
#define TOVANE_XLSXWRITER_FIND(name) found = found && Find(library, #name, table.name);
            TOVANE_XLSXWRITER_FUNCTIONS(TOVANE_XLSXWRITER_FIND)
#undef TOVANE_XLSXWRITER_FIND
            return found;
        });
    return xlsx;
}
#else
const char* const kXlsxwriterFile = "libxlsxwriter";

const Xlsxwriter* LoadXlsxwriter()
{
    static const Xlsxwriter xlsx = [] {
        Xlsxwriter linked;
#define TOVANE_XLSXWRITER_TAKE(name) linked.name = &::name;
        TOVANE_XLSXWRITER_FUNCTIONS(TOVANE_XLSXWRITER_TAKE)
#undef TOVANE_XLSXWRITER_TAKE
        return linked;
    }();
    return &xlsx;
}
#endif

} // namespace loaded
