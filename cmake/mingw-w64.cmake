# Cross-compiles for 64-bit Windows with MinGW-w64 (posix thread model), or for 32-bit Windows
# when LISTCRAFT_MINGW_PROCESSOR is i686 (cmake/mingw-w64-i686.cmake). Everything is linked
# statically, so nothing built needs a MinGW runtime DLL beside it.
if(NOT LISTCRAFT_MINGW_PROCESSOR)
  set(LISTCRAFT_MINGW_PROCESSOR x86_64)
endif()
set(triplet ${LISTCRAFT_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${LISTCRAFT_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
