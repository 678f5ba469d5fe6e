# The libraries of a Windows build, which tools/windows.sh builds from Debian's sources as static
# libraries into TOVANE_WINDOWS_PREFIX. They stand under the names the Linux build's packages
# give them (ICU::uc, PkgConfig::LIBZIP, ...), so that the rest of the build is the same; each
# carries what it needs itself, which a static library cannot.
if(NOT EXISTS ${TOVANE_WINDOWS_PREFIX}/lib/libicuuc.a)
    message(FATAL_ERROR "The Windows libraries are not built: run bash tools/windows.sh")
endif()

function(pc_windows_library target file)
    find_library(pc_${file}_path NAMES ${file} PATHS ${TOVANE_WINDOWS_PREFIX}/lib /usr/x86_64-w64-mingw32/lib
                 NO_DEFAULT_PATH REQUIRED)
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${pc_${file}_path}
                                               INTERFACE_INCLUDE_DIRECTORIES ${TOVANE_WINDOWS_PREFIX}/include)
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES ${ARGN})
endfunction()

# zlib from Debian's libz-mingw-w64-dev: its static library, not the import library beside it.
pc_windows_library(pc_zlib libz.a)
set_property(TARGET pc_zlib PROPERTY INTERFACE_INCLUDE_DIRECTORIES /usr/x86_64-w64-mingw32/include)

# ICU's data is linked in (libicudt.a holds the items the program uses); its headers must be
# told that the libraries are static, or they declare every function imported from a DLL.
pc_windows_library(ICU::data libicudt.a)
pc_windows_library(ICU::uc libicuuc.a ICU::data advapi32)
set_property(TARGET ICU::uc APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS U_STATIC_IMPLEMENTATION)
pc_windows_library(ICU::i18n libicuin.a ICU::uc)
file(STRINGS ${TOVANE_WINDOWS_PREFIX}/include/unicode/uvernum.h ICU_VERSION
     REGEX "^#define U_ICU_VERSION \"[0-9.]+\"")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" ICU_VERSION "${ICU_VERSION}")
set(ICU_INCLUDE_DIRS ${TOVANE_WINDOWS_PREFIX}/include)

pc_windows_library(PkgConfig::LIBZIP libzip.a pc_zlib)
pc_windows_library(EXPAT::EXPAT libexpat.a)
set_property(TARGET EXPAT::EXPAT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS XML_STATIC)
pc_windows_library(PkgConfig::XLSXWRITER libxlsxwriter.a pc_zlib)
