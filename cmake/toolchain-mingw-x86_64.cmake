# Cross-builds the same sources for 64-bit Windows: the twin that the tests run under
# wine64 (this machine runs no 32-bit executables).
set(ORVANE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
