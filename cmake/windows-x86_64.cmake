# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers (the
# POSIX thread model, which std::thread needs). Used to build Qt and gettext's
# PO library for Windows, and through Qt's own toolchain file the program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VERBATEL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VERBATEL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VERBATEL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${VERBATEL_MINGW_TRIPLET}-windres)

# Libraries and headers for Windows only from the MinGW folders and the
# cache the build script fills; programs (moc, rcc) from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VERBATEL_MINGW_TRIPLET})
if(DEFINED ENV{VERBATEL_WINDOWS_PREFIX})
  list(APPEND CMAKE_FIND_ROOT_PATH $ENV{VERBATEL_WINDOWS_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
