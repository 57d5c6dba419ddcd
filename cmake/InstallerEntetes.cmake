# Run at install time (install(CODE) in Install.cmake): installs SpyOrvex.h
# and the headers it includes, found by the compiler's dependency scan, so a
# host gets the interface and nothing of the library's inside.
# Variables: SPYORVEX_CXX, SPYORVEX_SOURCE, SPYORVEX_INCLUDE_DEST.
execute_process(
  COMMAND "${SPYORVEX_CXX}" -x c++ -std=c++20 -MM "-I${SPYORVEX_SOURCE}/src"
    "-I${SPYORVEX_SOURCE}/platform" "${SPYORVEX_SOURCE}/src/SpyOrvex.h"
  OUTPUT_VARIABLE _deps ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot list the headers SpyOrvex.h includes:\n${_err}")
endif()
string(REGEX REPLACE "^[^:]*:" "" _deps "${_deps}")
string(REPLACE "\\\n" " " _deps "${_deps}")
separate_arguments(_deps UNIX_COMMAND "${_deps}")
foreach(_h IN LISTS _deps)
  file(REAL_PATH "${_h}" _h)
  foreach(_racine src platform)
    file(RELATIVE_PATH _rel "${SPYORVEX_SOURCE}/${_racine}" "${_h}")
    if(NOT _rel MATCHES "^\\.\\./")
      get_filename_component(_dir "${_rel}" DIRECTORY)
      file(INSTALL FILES "${_h}" DESTINATION "${SPYORVEX_INCLUDE_DEST}/${_dir}")
      break()
    endif()
  endforeach()
endforeach()
