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
  configure_file(${PROJECT_SOURCE_DIR}/platform/kernel/launcher_main.cpp.in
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
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES)
endfunction()

# telva_fuzzer(NAME SOURCES ... LIBS ...): one libFuzzer harness, fuzz_NAME in
# bin/fuzz; its seeds are fuzz/corpus/NAME, its dictionary fuzz/dict/NAME.dict.
function(telva_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(fuzz_${name} ${ARG_SOURCES})
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE platform_testdesktop ${ARG_LIBS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  # The tests' support headers name a fixture folder; the harnesses take none.
  target_compile_definitions(fuzz_${name} PRIVATE TELVA_BIN_DIR="${TELVA_BIN_DIR}"
                             TELVA_TEST_DATA="${PROJECT_SOURCE_DIR}/fuzz/corpus")
  set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fuzz)
  set_property(GLOBAL APPEND PROPERTY TELVA_FUZZERS fuzz_${name})
endfunction()

# telva_embed_resources(TARGET FILES ...): the bytes of each file (bitmaps,
# cursors, icons) compiled into TARGET. For ui/bitmaps/drag-copy.png the
# generated header TARGET_embedded.h declares, in namespace embedded::TARGET,
#   extern const std::span<const unsigned char> drag_copy_png;
# which the module file names in its resource list.
function(telva_embed_resources target)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(header ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.h)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_embedded.cpp)
  string(REPLACE ";" "|" files "${ARG_FILES}")  # one argument for the script
  add_custom_command(OUTPUT ${header} ${source}
    COMMAND ${CMAKE_COMMAND} -DTELVA_EMBED_TARGET=${target} -DTELVA_EMBED_HEADER=${header}
            -DTELVA_EMBED_SOURCE=${source} "-DTELVA_EMBED_FILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/telva.cmake
    DEPENDS ${ARG_FILES} ${PROJECT_SOURCE_DIR}/cmake/telva.cmake
    COMMENT "Embedding the files of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${header} ${source})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# Script mode of the above (cmake -P): writes the header and the byte arrays.
if(CMAKE_SCRIPT_MODE_FILE AND TELVA_EMBED_TARGET)
  set(decls "")
  set(defs "")
  string(REPLACE "|" ";" files "${TELVA_EMBED_FILES}")
  foreach(file ${files})
    get_filename_component(name ${file} NAME)
    string(MAKE_C_IDENTIFIER ${name} id)
    file(READ ${file} hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
    string(APPEND decls "extern const std::span<const unsigned char> ${id};  // ${name}\n")
    string(APPEND defs "const unsigned char ${id}_bytes[${size}] = {\n    ${bytes}\n};\n"
                       "const std::span<const unsigned char> ${id}{${id}_bytes, ${size}};\n\n")
  endforeach()
  file(WRITE ${TELVA_EMBED_HEADER}
    "// Generated by telva_embed_resources: the files embedded in ${TELVA_EMBED_TARGET}.\n"
    "#pragma once\n\n#include <span>\n\nnamespace embedded::${TELVA_EMBED_TARGET} {\n${decls}}\n")
  file(WRITE ${TELVA_EMBED_SOURCE}
    "// Generated by telva_embed_resources: the bytes of the files embedded in ${TELVA_EMBED_TARGET}.\n"
    "#include \"${TELVA_EMBED_TARGET}_embedded.h\"\n\nnamespace embedded::${TELVA_EMBED_TARGET} {\n\n${defs}}\n")
endif()
