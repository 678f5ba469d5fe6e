/*
 * Supplies one table of libzip functions, made on the first call and returned unchanged after.
 * With TOVANE_LIBZIP_SONAME the library is opened at run time and each function is found by name;
 * otherwise the linked functions' addresses are taken.
 */
#include "ziplib/libzip.h"

#include <dlfcn.h>

namespace ziplib {

#ifdef TOVANE_LIBZIP_SONAME
namespace {

template <typename Function> bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace

const char* const kLibzipFile = TOVANE_LIBZIP_SONAME;

const Libzip* LoadLibzip()
{
    static const Libzip* const loaded = []() -> const Libzip* {
        void* library = ::dlopen(TOVANE_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
        // A failed open is cached as null too, so later calls do not retry.
        if (library == nullptr)
            return nullptr;
        static Libzip zip;
        bool found = true;
// The lookups stop at the first missing name, which leaves the whole table unavailable.
#define TOVANE_LIBZIP_FIND(name) found = found && Find(library, "zip_" #name, zip.name);
        TOVANE_LIBZIP_FUNCTIONS(TOVANE_LIBZIP_FIND)
#undef TOVANE_LIBZIP_FIND
        return found ? &zip : nullptr;
    }();
    return loaded;
}
#else
const char* const kLibzipFile = "libzip";

// Linked: the functions themselves.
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

} // namespace ziplib
