# Run with cmake -P; see CMakeLists.txt for the variables. Makes the Debian
# package, unpacks it into a temporary root as dpkg would install it, runs
# the installed spyorvex demo and builds a host program against the
# installed development files, without the source tree's data.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/Commun.cmake")

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/tmp" "${WORK_DIR}/home")

# 1. The package, made apart from the build's own package directory.
run(${CPACK} -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${WORK_DIR}/deb")
file(GLOB debs "${WORK_DIR}/deb/spyorvex_*.deb")
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}/deb, found: ${debs}")
endif()
run(${DPKG_DEB} --field "${debs}" Package Depends)
if(NOT RUN_OUTPUT MATCHES "Package: spyorvex" OR NOT RUN_OUTPUT MATCHES "libxml2"
   OR NOT RUN_OUTPUT MATCHES "libsqlite3" OR NOT RUN_OUTPUT MATCHES "libpq5")
  message(FATAL_ERROR "unexpected control fields:\n${RUN_OUTPUT}")
endif()

# 2. Unpacked into a root of its own.
set(root "${WORK_DIR}/root")
run(${DPKG_DEB} -x "${debs}" "${root}")
foreach(f usr/bin/spyorvex usr/share/man/man1/spyorvex.1.gz usr/include/spyorvex/SpyOrvex.h
          usr/share/spyorvex/dico/GB/VELZEN.txt usr/share/spyorvex/XML/trace_html_expert.xsl
          usr/share/doc/spyorvex/copyright usr/share/doc/spyorvex/changelog.gz)
  if(NOT EXISTS "${root}/${f}")
    message(FATAL_ERROR "not in the package: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE libs "${root}/usr/lib*/libSpyOrvex.so")
file(GLOB_RECURSE configs "${root}/usr/lib*/cmake/SpyOrvex/SpyOrvexConfig.cmake")
file(GLOB_RECURSE pcs "${root}/usr/lib*/pkgconfig/spyorvex.pc")
if(NOT libs OR NOT configs OR NOT pcs)
  message(FATAL_ERROR "library, CMake package or pkg-config file missing under ${root}/usr")
endif()

# Debian's checks find no error.
if(LINTIAN)
  execute_process(COMMAND ${LINTIAN} --fail-on error "${debs}" RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "lintian finds errors (${rc}):\n${out}\n${err}")
  endif()
  message(STATUS "lintian:\n${out}")
elseif(DEFINED ENV{CI})
  message(FATAL_ERROR "lintian is missing")
else()
  message(WARNING "lintian is missing: the package is not checked")
endif()
# The changelog names this version.
run(gzip -dc "${root}/usr/share/doc/spyorvex/changelog.gz")
set(texte "${RUN_OUTPUT}")
if(NOT texte MATCHES "^spyorvex \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog does not start with version ${VERSION}:\n${texte}")
endif()

# The installed program reads the installed data: a phrase changed in the
# unpacked dictionary is what its window shows.
set(dico "${root}/usr/share/spyorvex/dico/GB/VELZEN.txt")
file(READ "${dico}" texte)
string(REGEX REPLACE "\n23391: [^\n]*" "\n23391: Save the first trace (installed dictionary)?"
       texte "${texte}")
file(WRITE "${dico}" "${texte}")

# 3. spyorvex demo, as installed.
set(env ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=SPYORVEX_BASE
  "TMPDIR=${WORK_DIR}/tmp" "HOME=${WORK_DIR}/home")
run(${env} "${root}/usr/bin/spyorvex" --version)
if(NOT RUN_OUTPUT MATCHES "^spyorvex ${VERSION} \\(library ${VERSION}\\)")
  message(FATAL_ERROR "unexpected version: ${RUN_OUTPUT}")
endif()
run(${env} "${root}/usr/bin/spyorvex" demo)
set(demo "${RUN_OUTPUT}")
foreach(attendu "Save the first trace \\(installed dictionary\\)\\?\": key F1"
                "_GB.txt\n" "_FR.txt\n" "result.htm\n" "\\.pvn\n" "\\.chb\n"
                "demo directory: ${WORK_DIR}/tmp/spyorvex-demo-")
  if(NOT demo MATCHES "${attendu}")
    message(FATAL_ERROR "the installed demo did not show '${attendu}':\n${demo}")
  endif()
endforeach()

# 4. A host built out of tree against the installed package.
build_host("${root}/usr" "${WORK_DIR}/host")
message(STATUS "installed demo and host: ${RUN_OUTPUT}")
