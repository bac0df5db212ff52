# What the Wine tests of the program share: pumping messages, answering message boxes, real
# pointer input, the foreign editor, the pen paths.
add_library(scv_wintest_support STATIC win_test_util.cpp real_input.cpp foreign_editor.cpp
                                       pen_paths.cpp)
scv_project_code(scv_wintest_support)
target_include_directories(scv_wintest_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

# A Wine test that links the program's code and its resources (SOURCES default to NAME.cpp).
# SERIAL: it drives the pointer or the keyboard, so nothing may run beside it.
function(scv_program_win_test name)
  cmake_parse_arguments(A "SERIAL" "" "SOURCES;DEPENDS" ${ARGN})
  if(NOT A_SOURCES)
    set(A_SOURCES ${name}.cpp)
  endif()
  scv_win_test(${name} SOURCES ${A_SOURCES} ${SCV_SCRIVLET_RC} DEPS scv_app scv_wintest_support)
  target_include_directories(${name} PRIVATE ${SCV_ART_DIR} ${CMAKE_SOURCE_DIR}/scrivlet/res)
  add_dependencies(${name} scrivlet_art Parlivo e2e_target ${A_DEPENDS})
  if(SCV_CAN_RUN AND A_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE TIMEOUT 240)
  endif()
endfunction()
set_source_files_properties(${SCV_SCRIVLET_RC} PROPERTIES OBJECT_DEPENDS "${SCV_ART_FILES}")

scv_program_win_test(framework_wintest)
scv_program_win_test(speech_wintest)
scv_program_win_test(main_bar_wintest DEPENDS e2e_hostile)
scv_program_win_test(data_notice_wintest)
# It clicks with the real pointer into the desktop.
scv_program_win_test(bar_input_wintest SERIAL)
