# Windows only: the main program. Its code (without the entry point) is a library that the Wine
# tests link as well; the pictures for the resources are drawn at build time.
set(scv_art_dir ${CMAKE_CURRENT_BINARY_DIR}/art)
set(scv_art_files)
foreach(name paramu mouseu penu bothu thinku zhudelu zhusgnu zhagnu minmizeu bitp1u symbolu
             helpu zhuagnu prevu nextu)
  list(APPEND scv_art_files ${scv_art_dir}/${name}.bmp)
endforeach()
list(APPEND scv_art_files ${scv_art_dir}/scrivlet.ico ${scv_art_dir}/tray.ico
     ${scv_art_dir}/penhand.cur ${scv_art_dir}/pen216.cur ${scv_art_dir}/pen217.cur
     ${scv_art_dir}/pen218.cur ${scv_art_dir}/pen219.cur ${scv_art_dir}/pen220.cur
     ${scv_art_dir}/welcome.bmp)
add_custom_command(OUTPUT ${scv_art_files}
  COMMAND ${Python3_EXECUTABLE} ${scv_art_script} ${scv_art_dir}
  DEPENDS ${scv_art_script}
  COMMENT "Drawing the program's pictures" VERBATIM)
add_custom_target(scrivlet_art DEPENDS ${scv_art_files})

# The tests link the same resources.
set(SCV_SCRIVLET_RC ${CMAKE_CURRENT_SOURCE_DIR}/res/scrivlet.rc CACHE INTERNAL "")
set(SCV_ART_DIR ${scv_art_dir} CACHE INTERNAL "")
set(SCV_ART_FILES "${scv_art_files}" CACHE INTERNAL "")
set_source_files_properties(${SCV_SCRIVLET_RC} PROPERTIES OBJECT_DEPENDS "${scv_art_files}")

add_library(scv_app STATIC
  app/scrivlet_app.cpp app/back_wnd.cpp bar/fly_bar.cpp bar/main_bar.cpp screen/screen_writer.cpp
  settings/private_profile.cpp bar/speech_link.cpp settings/settings_pages.cpp
  dialogs/board_options_dlg.cpp dialogs/learn_dlg.cpp results/select_bar.cpp splash/dib.cpp app/product_version.cpp
  splash/splash_dlg.cpp results/board_window.cpp writing/fix_write_wnd.cpp writing/recognition.cpp
  results/library_links.cpp screen/sign_wnd.cpp
  results/recog_context.cpp results/result_bar.cpp
  app/data_notice.cpp)
scv_project_code(scv_app)
target_include_directories(scv_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/res)
target_link_libraries(scv_app PUBLIC scv_framework scv_toolwin scv_settings scv_bar scv_dib scv_ink scv_screen
                                     scv_recognition_queue
                                     scv_results scv_dialog_rules scv_userdata scv_mode
                                     scv_include
                                     SCRecog AssocDict32 SysTap32 ToneSpell32 shell32
                                     ExtraKit32 WordChain32 scv_wordchain_rules)

add_executable(scrivlet WIN32 app/main.cpp ${SCV_SCRIVLET_RC})
scv_project_code(scrivlet)
target_include_directories(scrivlet PRIVATE ${scv_art_dir} ${CMAKE_CURRENT_SOURCE_DIR}/res)
target_link_libraries(scrivlet PRIVATE scv_app)
add_dependencies(scrivlet scrivlet_art)
scv_stage_program(scrivlet)

# welcome.bmp is read from the program's own folder.
add_custom_command(OUTPUT ${SCV_STAGE_DIR}/welcome.bmp
  COMMAND ${CMAKE_COMMAND} -E copy ${scv_art_dir}/welcome.bmp ${SCV_STAGE_DIR}/welcome.bmp
  DEPENDS ${scv_art_dir}/welcome.bmp VERBATIM)
add_custom_target(scrivlet_welcome ALL DEPENDS ${SCV_STAGE_DIR}/welcome.bmp)
add_dependencies(scrivlet scrivlet_welcome Parlivo wordchain_data)

# The help page goes to the HELP folder beside the program.
add_custom_command(OUTPUT ${SCV_STAGE_DIR}/HELP/scrivlet.htm
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/help/scrivlet.htm
          ${SCV_STAGE_DIR}/HELP/scrivlet.htm
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/help/scrivlet.htm VERBATIM)
add_custom_target(scrivlet_help ALL DEPENDS ${SCV_STAGE_DIR}/HELP/scrivlet.htm)
add_dependencies(scrivlet scrivlet_help)
