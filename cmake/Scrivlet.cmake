# Build helpers shared by every folder of the tree.
#
#   scv_portable_library(name SOURCES ... [DEPS ...])   portable core (no <windows.h>); in the native
#                                                        build also `name_san`, compiled with ASan/UBSan
#   scv_native_test(name SOURCES ... [DEPS ...])        native GoogleTest linked against the *_san cores
#   scv_fuzzer(name SOURCES ... [DEPS ...])             libFuzzer target (fuzz preset, clang only)
#   scv_win_test(name SOURCES ... [DEPS ...])           Windows GoogleTest, run by ctest under Wine
#   scv_dll(name DEF file.def SOURCES ...)              Windows DLL with undecorated exports
#   scv_project_code(target)                            warnings-as-errors and the GBK execution charset
include_guard(GLOBAL)

set(SCV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

function(scv_project_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Narrow literals become GBK bytes, as on a Chinese Windows system.
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
  endif()
  target_compile_features(${target} PRIVATE cxx_std_17)
endfunction()

# The sanitized twin of each dependency that has one (portable cores), else the dependency itself.
function(scv_sanitized_deps out)
  set(deps)
  foreach(d IN LISTS ARGN)
    if(TARGET ${d}_san)
      list(APPEND deps ${d}_san)
    else()
      list(APPEND deps ${d})
    endif()
  endforeach()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()

function(scv_portable_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  scv_project_code(${name})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
  target_link_libraries(${name} PUBLIC ${A_DEPS} scv_include)
  if(SCV_NATIVE)
    add_library(${name}_san STATIC ${A_SOURCES})
    scv_project_code(${name}_san)
    target_include_directories(${name}_san PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${A_INCLUDES})
    target_compile_options(${name}_san PRIVATE ${SCV_SANITIZE_FLAGS})
    scv_sanitized_deps(san_deps ${A_DEPS})
    target_link_libraries(${name}_san PUBLIC ${san_deps} scv_include)
  endif()
  if(SCV_FUZZ)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  endif()
endfunction()

function(scv_native_test name)
  if(NOT SCV_NATIVE)
    return()
  endif()
  cmake_parse_arguments(A "" "WORKING_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  scv_project_code(${name})
  scv_sanitized_deps(san_deps ${A_DEPS})
  target_compile_options(${name} PRIVATE ${SCV_SANITIZE_FLAGS})
  target_link_options(${name} PRIVATE ${SCV_SANITIZE_FLAGS})
  target_link_libraries(${name} PRIVATE ${san_deps} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SCV_DATA_DIR="${SCV_DATA_DIR}"
                                             SCV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${A_WORKING_DIRECTORY} DISCOVERY_TIMEOUT 60)
endfunction()

# Every fuzzer runs for SCV_FUZZ_SECONDS from its seeds as a ctest test; the inputs kept in its
# regression folder (crashes found earlier) run once each as a second test.
set(SCV_FUZZ_SECONDS 30 CACHE STRING "How long each fuzzer runs in the test command")
function(scv_fuzzer name)
  if(NOT SCV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "SEEDS;REGRESSION" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_features(${name} PRIVATE cxx_std_17)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -g)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${SCV_FUZZ_SECONDS} -timeout=10
                                -rss_limit_mb=2048 -print_final_stats=1 ${corpus} ${A_SEEDS})
  if(A_REGRESSION)
    add_test(NAME ${name}_regression COMMAND ${name} -runs=0 ${A_REGRESSION})
  endif()
endfunction()

function(scv_win_test name)
  if(NOT WIN32)
    return()
  endif()
  cmake_parse_arguments(A "GUI" "WORKING_DIRECTORY" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  scv_project_code(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SCV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(NOT A_WORKING_DIRECTORY)
    set(A_WORKING_DIRECTORY ${SCV_STAGE_DIR})
  endif()
  # Test executables sit beside the product, so DLLs and data are found as the product finds them.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SCV_STAGE_DIR})
  if(SCV_CAN_RUN)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${A_WORKING_DIRECTORY})
  endif()
endfunction()

# DLL whose exports carry exactly the names of its module-definition file. The .def file lists
# the x86 __stdcall forms (`Name@bytes`): on x86 the DLL exports them undecorated (--kill-at) and
# the import library keeps the decorated symbols the callers reference; on x64 the decoration is
# dropped from the file, since that ABI has none.
function(scv_dll name)
  cmake_parse_arguments(A "" "DEF" "SOURCES;DEPS" ${ARGN})
  get_filename_component(def ${A_DEF} ABSOLUTE)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    file(READ ${def} def_text)
    string(REGEX REPLACE "@[0-9]+" "" def_text "${def_text}")
    set(def ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    file(WRITE ${def} "${def_text}")
  endif()
  add_library(${name} SHARED ${A_SOURCES} ${def})
  scv_project_code(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${SCV_STAGE_DIR})
  target_link_options(${name} PRIVATE -static)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(${name} PRIVATE -Wl,--kill-at)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_DLLTOOL} -k -d ${def} -D $<TARGET_FILE_NAME:${name}> -l $<TARGET_LINKER_FILE:${name}>
      VERBATIM)
  endif()
endfunction()

# Copies generated data files (by name, from SCV_DATA_DIR) into the ready-to-run folder, where the
# libraries open them by bare name; `target` (in ALL) stands for the copies.
function(scv_stage_data target)
  set(staged)
  foreach(f IN LISTS ARGN)
    add_custom_command(OUTPUT ${SCV_STAGE_DIR}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SCV_DATA_DIR}/${f} ${SCV_STAGE_DIR}/${f}
      DEPENDS ${SCV_DATA_DIR}/${f} VERBATIM)
    list(APPEND staged ${SCV_STAGE_DIR}/${f})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${staged})
endfunction()

# Puts a Windows program into the ready-to-run folder.
function(scv_stage_program name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SCV_STAGE_DIR})
endfunction()
