# Cross-compiles for 32-bit Windows with MinGW-w64: the toolchain of cmake/mingw-w64.cmake with
# the i686 compilers.
set(LISTCRAFT_MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
