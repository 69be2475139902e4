# Cross-compiling for 64-bit Windows (x64) with Debian's MinGW-w64.
set(KELVORAT_MINGW_PROCESSOR x86_64)
set(KELVORAT_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
