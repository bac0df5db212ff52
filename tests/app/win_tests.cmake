# Wine tests of the main program's foundation. Each links the program's code and its resources.
function(scv_app_win_test name)
  scv_win_test(${name} SOURCES ${name}.cpp win_test_util.cpp ${SCV_SCRIVLET_RC} DEPS scv_app)
  target_include_directories(${name} PRIVATE ${SCV_ART_DIR} ${CMAKE_SOURCE_DIR}/scrivlet/res
                                             ${CMAKE_CURRENT_SOURCE_DIR})
  add_dependencies(${name} scrivlet_art Parlivo)
endfunction()
set_source_files_properties(${SCV_SCRIVLET_RC} PROPERTIES OBJECT_DEPENDS "${SCV_ART_FILES}")

scv_app_win_test(framework_wintest)
scv_app_win_test(settings_wintest)
scv_app_win_test(splash_wintest)
scv_app_win_test(speech_wintest)
scv_app_win_test(main_bar_wintest)
