# Cross-builds the Windows programs for 32-bit x86 with Debian's mingw-w64 (the POSIX
# thread model compilers). This is the build that is handed out: linked statically, so
# the programs import only the system's own DLLs.
set(ORVANE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
