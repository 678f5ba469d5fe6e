#include "cli/icu_data.h"

#include <unicode/udata.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <dlfcn.h>

// ICU's code is linked in, its data is not: the data alone is 30 MB, and the system's shared
// library holds the same. ICU's code refers to its data by the entry point name; what stands
// under that name here is an empty data package (the one ICU's own "stubdata" library
// defines), and the system's package is handed to ICU before its first use. A program that
// linked the shared data library directly would copy all 30 MB into its own memory at start.

#define TOVANE_TEXT(x) #x
#define TOVANE_NAME(x) TOVANE_TEXT(x)

namespace {

// The layout of an ICU common data package's header and table of contents.
struct EmptyPackage
{
    uint16_t headerSize;
    uint8_t magic1;
    uint8_t magic2;
    UDataInfo info;
    char padding[8];
    uint32_t count;
    uint32_t reserved;
    uint32_t toc[2];
};

} // namespace

// Hidden, so that the program does not export it: ICU's shared libraries, loaded later for the
// transliterators, must find the real package in the data library under the same name.
extern "C" {
extern const EmptyPackage U_ICUDATA_ENTRY_POINT __attribute__((visibility("hidden")));
alignas(16) const EmptyPackage U_ICUDATA_ENTRY_POINT = {32,
                                                        0xda,
                                                        0x27,
                                                        {sizeof(UDataInfo),
                                                         0,
                                                         U_IS_BIG_ENDIAN,
                                                         U_CHARSET_FAMILY,
                                                         sizeof(UChar),
                                                         0,
                                                         {'C', 'm', 'n', 'D'},
                                                         {1, 0, 0, 0},
                                                         {0, 0, 0, 0}},
                                                        {},
                                                        0,
                                                        0,
                                                        {0, 0}};
}

namespace cli {

bool UseSystemIcuData(std::string& error)
{
    static constexpr const char* kLibrary = "libicudata.so." TOVANE_NAME(U_ICU_VERSION_MAJOR_NUM);
    // The library is among the program's own: this finds it loaded already.
    void* library = ::dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("ICU のデータを読み込めません（") + ::dlerror() + "）。";
        return false;
    }
    // Looked up in the library, not in the program, where the empty package has the same name.
    const void* data = ::dlsym(library, TOVANE_NAME(U_ICUDATA_ENTRY_POINT));
    if (data == nullptr) {
        error = std::string("ICU のデータを読み込めません（") + ::dlerror() + "）。";
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    udata_setCommonData(data, &status);
    if (U_FAILURE(status)) {
        error = std::string("ICU のデータ（") + kLibrary + "）を使えません（" + u_errorName(status) + "）。";
        return false;
    }
    return true;
}

} // namespace cli
