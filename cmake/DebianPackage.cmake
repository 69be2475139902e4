# The Debian package of the tool, made by cpack in a Linux build:
#   cmake --preset release && cmake --build --preset release && (cd build && cpack -G DEB)
# gives kelvorat_VERSION_ARCH.deb: the tool, its manual page, the completion
# scripts of bash, zsh and fish, and the read-me. dpkg-shlibdeps finds what
# it depends on: the C and C++ runtimes.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/kelvorat)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvorat)
set(CPACK_PACKAGE_VENDOR "Kelvorat")
set(CPACK_PACKAGE_CONTACT "Kelvorat developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "delete or extract the comments of source code")
set(CPACK_PACKAGE_DESCRIPTION
  "kelvorat deletes or extracts the comments of source code in many languages and never changes the code around them.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
