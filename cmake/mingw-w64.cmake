# Cross-building for Windows x64 with Debian's MinGW-w64 (posix threads, so std::thread works).
# The libraries built for Windows by tools/windows.sh are found under TOVANE_WINDOWS_PREFIX;
# programs and tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_SYSTEM_VERSION 10.0)

set(TOVANE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TOVANE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVANE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVANE_MINGW}-windres)
set(CMAKE_ASM_COMPILER ${TOVANE_MINGW}-gcc-posix)

# One file per program: the C++ runtime, libgcc and winpthread linked in, no DLLs to carry. Its
# sections aligned in the file as in memory (4 KB), so that the loader maps them as they are:
# with the default 512 bytes Wine reads the whole image in at every start (a third of a
# tovane-cli number search's time there).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--file-alignment,4096")

if(NOT TOVANE_WINDOWS_PREFIX)
    set(TOVANE_WINDOWS_PREFIX ${CMAKE_CURRENT_LIST_DIR}/../out/windows/cache/prefix)
endif()
get_filename_component(TOVANE_WINDOWS_PREFIX ${TOVANE_WINDOWS_PREFIX} ABSOLUTE)
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TOVANE_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVANE_MINGW} ${TOVANE_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers from the Windows libraries' own .pc files alone.
set(ENV{PKG_CONFIG_LIBDIR} ${TOVANE_WINDOWS_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs built here (tests, and gtest_discover_tests listing them) run under Wine in the build's own
# prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/wine.sh)
