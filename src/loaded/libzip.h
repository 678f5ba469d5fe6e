#pragma once

#include <zip.h>

// libzip, which reads the post office's zips and workbooks; loaded when the first zip is read.
namespace loaded {

// The functions of libzip the program uses.
// clang-format off
#define TOVANE_LIBZIP_FUNCTIONS(X) \
    X(fdopen) X(discard) X(get_num_entries) X(get_name) X(name_locate) X(stat_init) X(stat_index) \
    X(get_error) X(error_init) X(error_code_zip) X(error_code_system) X(error_init_with_code) \
    X(error_strerror) X(error_fini) X(fopen_index) X(fread) X(fclose) X(file_get_error) \
    X(source_buffer_create) X(source_free) X(open_from_source)
// clang-format on

struct Libzip
{
#define TOVANE_LIBZIP_MEMBER(name) decltype(&::zip_##name) name = nullptr;
    TOVANE_LIBZIP_FUNCTIONS(TOVANE_LIBZIP_MEMBER)
#undef TOVANE_LIBZIP_MEMBER
};

// The library, or nullptr when it cannot be loaded; loaded once and kept.
const Libzip* LoadLibzip();

// Its file as messages name it: the soname it is loaded by.
extern const char* const kLibzipFile;

} // namespace loaded
