/*
 * Wraps dlopen and dlsym; RTLD_NOW resolves every symbol when the library opens.
 */
#include "loaded/library.h"

#include <dlfcn.h>

namespace loaded {

void* Open(const char* soname)
{
    return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* Symbol(void* library, const char* name)
{
    return ::dlsym(library, name);
}

} // namespace loaded
