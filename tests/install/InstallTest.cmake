# Run with cmake -P; see CMakeLists.txt for the variables.
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/Commun.cmake")

set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
# Exactly the headers of ExpectedHeaders.txt: the interface, none of the
# library's inside.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/ExpectedHeaders.txt" attendus REGEX "^[^#]")
file(GLOB_RECURSE installes RELATIVE "${prefix}/include/spyorvex" "${prefix}/include/spyorvex/*")
set(manquants ${attendus})
list(REMOVE_ITEM manquants ${installes})
set(en_trop ${installes})
list(REMOVE_ITEM en_trop ${attendus})
if(manquants OR en_trop)
  message(FATAL_ERROR "installed headers differ from ExpectedHeaders.txt:\n"
                      "  missing: ${manquants}\n  not expected: ${en_trop}")
endif()
file(GLOB libdirs "${prefix}/lib*")
file(GLOB_RECURSE libs "${prefix}/lib*/libSpyOrvex.so")
file(GLOB_RECURSE pcs "${prefix}/lib*/pkgconfig/spyorvex.pc")
file(GLOB_RECURSE configs "${prefix}/lib*/cmake/SpyOrvex/SpyOrvexConfig.cmake")
if(NOT libs OR NOT pcs OR NOT configs)
  message(FATAL_ERROR "library, pkg-config file or CMake package missing under ${prefix}")
endif()
list(GET libs 0 lib)
list(GET pcs 0 pc)
get_filename_component(libdir "${lib}" DIRECTORY)
get_filename_component(pcdir "${pc}" DIRECTORY)

set(flags "")
if(SANITIZE)
  set(flags "-fsanitize=${SANITIZE}")
endif()

# 1. find_package(SpyOrvex), target SpyOrvex::SpyOrvex.
build_host("${prefix}" "${WORK_DIR}/host-cmake")
message(STATUS "find_package host: ${RUN_OUTPUT}")

# 2. pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${pcdir}")
run(${PKG_CONFIG} --cflags --libs spyorvex)
string(STRIP "${RUN_OUTPUT}" pcflags)
if(NOT pcflags MATCHES "-I[^ ]*/include/spyorvex" OR NOT pcflags MATCHES "-lSpyOrvex")
  message(FATAL_ERROR "unexpected pkg-config output: ${pcflags}")
endif()
separate_arguments(pcflags UNIX_COMMAND "${pcflags}")
separate_arguments(sflags UNIX_COMMAND "${flags}")
run(${CXX_COMPILER} ${sflags} "${HOST_SOURCE}/main.cpp" ${pcflags} "-Wl,-rpath,${libdir}"
    -o "${WORK_DIR}/host-pkgconfig")
run("${WORK_DIR}/host-pkgconfig" "${WORK_DIR}/trace-pkgconfig.xml")

# A host on Windows imports what the library exports.
file(WRITE "${WORK_DIR}/api.cpp" "#include <SpyOrvexExport.h>\nSPYORVEX_API\n")
foreach(cote "" -DSPYORVEX_BUILDING)
  run(${CXX_COMPILER} -E -P -D_WIN32 ${cote} "-I${prefix}/include/spyorvex" "${WORK_DIR}/api.cpp")
  string(STRIP "${RUN_OUTPUT}" api)
  set(attendu "__declspec(dllimport)")
  if(cote)
    set(attendu "__declspec(dllexport)")
  endif()
  if(NOT api STREQUAL attendu)
    message(FATAL_ERROR "SPYORVEX_API is '${api}' with '${cote}', not ${attendu}")
  endif()
endforeach()

# 3. Every function and variable the installed headers declare and leave to
# the library is exported: a program that takes the address of each links.
if(PYTHON_CLANG)
  run(${PYTHON_CLANG} "${CMAKE_CURRENT_LIST_DIR}/Declarees.py" "${prefix}/include/spyorvex"
      "${WORK_DIR}/declarees.cpp")
  message(STATUS "declared by the installed headers: ${RUN_OUTPUT}")
  run(${CXX_COMPILER} ${sflags} -std=c++20 "${WORK_DIR}/declarees.cpp" "-L${libdir}" -lSpyOrvex
      "-Wl,-rpath,${libdir}" -o "${WORK_DIR}/declarees")
  run("${WORK_DIR}/declarees")
elseif(DEFINED ENV{CI})
  message(FATAL_ERROR "python3 with the clang module (Debian python3-clang-14) is missing")
else()
  message(WARNING "python3 with the clang module is missing: the declarations are not checked")
endif()

# 4. Only the exported classes leave the library.
if(NM)
  run(${NM} -D --defined-only -C "${lib}")
  string(REPLACE "\n" ";" symbols "${RUN_OUTPUT}")
  # Exported classes and functions, with the namespace they are declared in:
  # those of the installed headers, and the few the project's own programs
  # (spyorvex and its shared-archive client) take from the library, declared
  # SPYORVEX_API in headers that are not installed.
  file(GLOB_RECURSE headers "${prefix}/include/spyorvex/*.h" "${PROJECT_SOURCE}/src/*.h"
       "${PROJECT_SOURCE}/platform/*.h")
  set(classes "")
  foreach(h IN LISTS headers)
    file(STRINGS "${h}" lines REGEX "SPYORVEX_API|^namespace [A-Za-z_0-9]+ {|^} *// *namespace")
    # Namespaces nest: a stack of the open ones.
    set(stack "")
    set(ns "")
    foreach(d IN LISTS lines)
      if(d MATCHES "^namespace ([A-Za-z_0-9]+) {")
        list(APPEND stack "${CMAKE_MATCH_1}")
        list(JOIN stack "::" ns)
        set(ns "${ns}::")
      elseif(d MATCHES "^} *// *namespace")
        if(stack)
          list(POP_BACK stack)
        endif()
        list(JOIN stack "::" ns)
        if(stack)
          set(ns "${ns}::")
        endif()
      elseif(d MATCHES "(class|struct) SPYORVEX_API ([A-Za-z_0-9]+)")
        list(APPEND classes "${ns}${CMAKE_MATCH_2}")
      elseif(d MATCHES "^ *SPYORVEX_API [^(;]*[ *&]([A-Za-z_0-9]+)\\(")
        list(APPEND classes "${ns}${CMAKE_MATCH_1}")
      elseif(d MATCHES "^ *SPYORVEX_API [^(;]*[ *&](operator<<)\\(")
        list(APPEND classes "${ns}${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  foreach(needed CTraceObjet C_XmlFile C_XmlTraceFile
                 SM_GlobalExternalData MiradoLangue IHMBASE_GlobalExternalData
                 ecran::Choisir ecran::Terminer ecran::Script ecran::UtiliserScript
                 os::CreerFenetrePrincipaleHote os::FixerLignesEnteteHote)
    if(NOT needed IN_LIST classes)
      message(FATAL_ERROR "${needed} is not marked SPYORVEX_API")
    endif()
    if(NOT RUN_OUTPUT MATCHES "[ \n]${needed}(::|\\()")
      message(FATAL_ERROR "${needed} is not exported")
    endif()
  endforeach()
  # The version entry point is a plain C function.
  list(APPEND classes SpyOrvexVersion)
  list(JOIN classes "|" alternatives)
  set(allowed "^(vtable for |typeinfo for |typeinfo name for |VTT for |non-virtual thunk to |virtual thunk to |guard variable for )?(${alternatives})(\\[abi:[a-z0-9]+\\])?(::|$| |\\()")
  set(leaks "")
  foreach(line IN LISTS symbols)
    # "address type name"; weak and unique template instances of the
    # standard library are not the library's own interface.
    if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.*)$")
      continue()
    endif()
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(name MATCHES "^(std::|__gnu_cxx::|operator new|operator delete|_init$|_fini$|_edata|_end|__bss_start|__odr_asan|__asan|__ubsan|__sanitizer|__lsan)"
       OR name MATCHES "^(vtable for |typeinfo for |typeinfo name for |guard variable for )?(std::|__gnu_cxx::)"
       OR name MATCHES "${allowed}")
      continue()
    endif()
    if(type MATCHES "[WVu]" AND name MATCHES "(std::|__gnu_cxx::)")
      continue()
    endif()
    list(APPEND leaks "${line}")
  endforeach()
  if(leaks)
    list(JOIN leaks "\n" text)
    message(FATAL_ERROR "symbols exported beyond the SPYORVEX_API classes:\n${text}")
  endif()
  foreach(hidden WrapperFNCXMLOrvex FileSpec GestionFichier32 TFile stockage)
    if(RUN_OUTPUT MATCHES "[ \n]${hidden}::")
      message(FATAL_ERROR "${hidden} must not be exported")
    endif()
  endforeach()
endif()
