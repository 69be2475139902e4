# Makes the Debian package in a folder of its own, unpacks it with dpkg-deb
# and checks it: the files it holds, that it depends on the C and C++
# runtimes alone, and that the tool runs from where it was unpacked, with its
# manual page and completion scripts.
#
# cmake -DBUILD=... -DOUTPUT=... -DEXAMPLE=... -DVERSION=... -P CheckDebianPackage.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUTPUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${log}")
endif()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${OUTPUT}/kelvorat_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${OUTPUT}/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

set(root ${OUTPUT}/root)
execute_process(COMMAND dpkg-deb -x ${deb} ${root} RESULT_VARIABLE status ERROR_VARIABLE log)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${log}")
endif()
file(GLOB_RECURSE files RELATIVE ${root} ${root}/*)
list(SORT files)
set(expected
  usr/bin/kelvorat
  usr/share/bash-completion/completions/kelvorat
  usr/share/doc/kelvorat/README.md
  usr/share/fish/vendor_completions.d/kelvorat.fish
  usr/share/man/man1/kelvorat.1
  usr/share/zsh/vendor-completions/_kelvorat)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "${deb} holds:\n  ${files}\nexpected:\n  ${expected}")
endif()

execute_process(COMMAND dpkg-deb -f ${deb} Package Version Architecture Depends OUTPUT_VARIABLE fields)
if(NOT fields MATCHES "Package: kelvorat\nVersion: ${VERSION}\nArchitecture: ${arch}\n")
  message(FATAL_ERROR "control fields: ${fields}")
endif()
# The C and C++ runtimes of the system, nothing else.
string(REGEX MATCH "Depends: ([^\n]*)" depends "${fields}")
set(depends "${CMAKE_MATCH_1}")
string(REPLACE ", " ";" packages "${depends}")
foreach(p ${packages})
  if(NOT p MATCHES "^(libc6|libgcc-s1|libstdc\\+\\+6)( \\(>= [^)]+\\))?$")
    message(FATAL_ERROR "depends on ${p}: ${fields}")
  endif()
endforeach()
if(NOT depends MATCHES "libc6" OR NOT depends MATCHES "libstdc\\+\\+6")
  message(FATAL_ERROR "does not name the C and C++ runtimes: ${fields}")
endif()

# The tool, run from the unpacked tree.
execute_process(COMMAND ${root}/usr/bin/kelvorat --version OUTPUT_VARIABLE out RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT out STREQUAL "kelvorat ${VERSION}\n")
  message(FATAL_ERROR "kelvorat --version from the package: ${status} ${out}")
endif()
execute_process(COMMAND ${root}/usr/bin/kelvorat delete ${EXAMPLE} OUTPUT_VARIABLE deleted RESULT_VARIABLE status)
file(READ ${EXAMPLE} original)
if(NOT status EQUAL 0 OR deleted STREQUAL "" OR deleted STREQUAL original)
  message(FATAL_ERROR "kelvorat delete ${EXAMPLE} from the package: status ${status}")
endif()
execute_process(COMMAND ${root}/usr/bin/kelvorat completions bash OUTPUT_VARIABLE script)
file(READ ${root}/usr/share/bash-completion/completions/kelvorat packed)
if(NOT script STREQUAL packed)
  message(FATAL_ERROR "the packed bash completion script is not the tool's own")
endif()
execute_process(COMMAND man -l -Tutf8 ${root}/usr/share/man/man1/kelvorat.1 OUTPUT_VARIABLE page ERROR_VARIABLE warnings
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT page MATCHES "kelvorat" OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "the packed manual page: ${status} ${warnings}")
endif()
message(STATUS "${deb}: ${files}; ${fields}")
