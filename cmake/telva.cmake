# Helpers that every folder of the suite uses to declare its deliverables and tests.

# telva_library(NAME SOURCES ... LIBS ...): one shared library deliverable, libNAME.so.
function(telva_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a folder whose sources are not written yet
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC platform ${ARG_LIBS})
endfunction()

# telva_program(NAME SOURCES ... LIBS ...): one program deliverable. The program
# is a module, libNAME.so, whose WinMain the session runs as a task; the
# executable NAME is the launcher that starts (or joins) the session with it.
# Target NAME_module is the module.
function(telva_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_module SHARED ${ARG_SOURCES})
  set_target_properties(${name}_module PROPERTIES OUTPUT_NAME ${name})
  target_include_directories(${name}_module PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_module PUBLIC platform ${ARG_LIBS})
  set(TELVA_PROGRAM ${name})
  configure_file(${PROJECT_SOURCE_DIR}/platform/launcher_main.cpp.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${name}_launcher.cpp @ONLY)
  add_executable(${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_launcher.cpp)
  target_link_libraries(${name} PRIVATE platform)
  add_dependencies(${name} ${name}_module)
endfunction()

# telva_test(NAME SOURCES ... LIBS ...): one GoogleTest program, run by CTest.
function(telva_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    return()  # a folder whose tests are not written yet
  endif()
  # Fixtures live in tests/data beside the test sources.
  set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/data)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/tests$")
    set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/data)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE platform_testdesktop ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TELVA_TEST_DATA="${data_dir}"
    TELVA_BIN_DIR="${TELVA_BIN_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TELVA_BIN_DIR=${TELVA_BIN_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()
