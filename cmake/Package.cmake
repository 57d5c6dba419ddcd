# The Debian package (cpack -G DEB in the build directory): the shared
# library, the development files (headers, CMake package, pkg-config), the
# shipped data, spyorvex and its manual page, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spyorvex)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "SpyOrvex")
set(CPACK_PACKAGE_CONTACT "SpyOrvex maintainers <spyorvex@example.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "vehicle diagnosis recorder: crash-safe traces, archive, preparation reports")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "SpyOrvex records every vehicle diagnosis of a workshop application as a\ncrash-safe trace, saves it into an archive with the client's information,\nexports it as HTML and text in two languages, and manages new-vehicle\npreparation reports. The package holds the shared library and its\ndevelopment files, the shipped dictionaries and style sheets, and the\nspyorvex program with its manual page.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
# The library's shlibs file, and ldconfig run by a trigger.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/cmake/debian/triggers")
# The copyright and changelog Debian puts beside every package.
configure_file("${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in"
  "${PROJECT_BINARY_DIR}/debian/changelog" @ONLY)
spyorvex_gzip("${PROJECT_BINARY_DIR}/debian/changelog" "${PROJECT_BINARY_DIR}/debian/changelog.gz")
install(FILES "${PROJECT_SOURCE_DIR}/cmake/debian/copyright"
  "${PROJECT_BINARY_DIR}/debian/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/spyorvex)
# The dependencies come from the binaries when dpkg-shlibdeps is there.
find_program(SPYORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SPYORVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libxml2, libxslt1.1, libsqlite3-0, libncursesw6 | libncurses6, libpq5")
endif()
include(CPack)
