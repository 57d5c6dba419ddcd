include(CMakePackageConfigHelpers)

install(TARGETS SpyOrvex EXPORT SpyOrvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# SpyOrvex.h and the headers it includes, from both trees.
install(CODE "
  set(SPYORVEX_SOURCE \"${PROJECT_SOURCE_DIR}\")
  set(SPYORVEX_INCLUDE_DEST \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/spyorvex\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallerEntetes.cmake\")")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/data/"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/spyorvex)
install(EXPORT SpyOrvexTargets NAMESPACE SpyOrvex::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/SpyOrvex)
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/SpyOrvexConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/SpyOrvexConfig.cmake"
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/SpyOrvex)
write_basic_package_version_file("${PROJECT_BINARY_DIR}/SpyOrvexConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES "${PROJECT_BINARY_DIR}/SpyOrvexConfig.cmake"
  "${PROJECT_BINARY_DIR}/SpyOrvexConfigVersion.cmake"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/SpyOrvex)
# The pkg-config file finds the prefix from its own place, so the package
# works wherever `cmake --install --prefix` puts it.
file(RELATIVE_PATH SPYORVEX_PC_TO_PREFIX "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
configure_file("${PROJECT_SOURCE_DIR}/cmake/spyorvex.pc.in"
  "${PROJECT_BINARY_DIR}/spyorvex.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/spyorvex.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
