# Every platform stand-in is one static library built from the sources of its
# folder; headers are included as "folder/Header.h" from the platform root.
function(spyorvex_platform_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(spy_${name} STATIC ${_srcs})
  target_include_directories(spy_${name} PUBLIC
    "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>")
  target_compile_definitions(spy_${name} PUBLIC
    SPYORVEX_SOURCE_DATA_DIR="${SPYORVEX_DATA_DIR_BUILD}"
    SPYORVEX_INSTALL_DATA_DIR="${SPYORVEX_DATA_DIR_INSTALL}"
    SPYORVEX_DATA_RELATIVE_DIR="${SPYORVEX_DATA_RELATIVE}"
    SPYORVEX_BUILD_DIR="${PROJECT_BINARY_DIR}")
  # Everything here goes into libSpyOrvex (see SpyOrvexExport.h).
  target_compile_definitions(spy_${name} PRIVATE SPYORVEX_BUILDING)
  foreach(_dep IN LISTS ARG_DEPS)
    target_link_libraries(spy_${name} PUBLIC spy_${_dep})
  endforeach()
  if(ARG_LIBS)
    target_link_libraries(spy_${name} PUBLIC ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY SPYORVEX_PLATFORM_LIBS spy_${name})
endfunction()

# One GoogleTest executable per test folder; each test runs in its own process.
function(spyorvex_test_folder dir)
  file(GLOB _srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  get_filename_component(_name "${dir}" NAME)
  add_executable(test_${_name} ${_srcs})
  target_link_libraries(test_${_name} PRIVATE spyorvex_core spy_test_support
    GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(test_${_name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES LABELS "${_name}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Compresses p_in into p_out as Debian ships documentation: gzip at its best
# and without name or time in the header, so a package is the same from build
# to build.
function(spyorvex_gzip p_in p_out)
  find_program(SPYORVEX_GZIP gzip)
  if(SPYORVEX_GZIP)
    execute_process(COMMAND "${SPYORVEX_GZIP}" -9nc "${p_in}" OUTPUT_FILE "${p_out}"
      RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "gzip of ${p_in} failed (${_rc})")
    endif()
  else()
    file(ARCHIVE_CREATE OUTPUT "${p_out}" PATHS "${p_in}" FORMAT raw COMPRESSION GZip
      COMPRESSION_LEVEL 9)
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${p_in}")
endfunction()
