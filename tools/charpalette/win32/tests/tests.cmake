# The palette run in a test program of its own, driven on the shared display, with its pictures.
file(TO_NATIVE_PATH "${CMAKE_BINARY_DIR}/screenshots" ovra_cp_shots)
set(ovra_cp_pictures
  charpalette_main_charbox,charpalette_menu_edit,charpalette_context_history,charpalette_version)
ovra_test(charpalette_app_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp_app_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_test_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_cp_rc} ${ovra_cp_controls_rc}
  LIBS ovra_charpalette_win32 ovra_test_temp_dir gdi32
)
target_compile_definitions(charpalette_app_tests PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_cp_shots}")
add_dependencies(charpalette_app_tests VXTEX ovra_charpalette_strings)
set_tests_properties(charpalette_app_tests PROPERTIES RESOURCE_LOCK wine_display FIXTURES_SETUP charpalette_shots)
add_test(NAME charpalette_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots -DNAMES=${ovra_cp_pictures}
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(charpalette_pictures PROPERTIES FIXTURES_REQUIRED charpalette_shots)

# The symbol table and the three code tables, each run of the palette in this one process.
set(ovra_cp_page_pictures
  charpalette_japanese,charpalette_japanese_daikanwa,charpalette_japanese_kuten8,charpalette_unicode,charpalette_western,charpalette_western_symbol,charpalette_symbol,charpalette_symbol_special)
ovra_test(charpalette_pages_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp_pages_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_test_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_cp_rc} ${ovra_cp_controls_rc}
  LIBS ovra_charpalette_win32 ovra_test_temp_dir gdi32
)
target_compile_definitions(charpalette_pages_tests PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_cp_shots}")
add_dependencies(charpalette_pages_tests VXTEX ovra_charpalette_strings)
set_tests_properties(charpalette_pages_tests PROPERTIES RESOURCE_LOCK wine_display FIXTURES_SETUP charpalette_page_shots)
add_test(NAME charpalette_page_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots -DNAMES=${ovra_cp_page_pictures}
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(charpalette_page_pictures PROPERTIES FIXTURES_REQUIRED charpalette_page_shots)

# A character handed over to another program's edit control, in the prefix of scripts/ime-e2e.sh.
add_executable(charpalette_e2e ${CMAKE_CURRENT_LIST_DIR}/charpalette_e2e.cpp)
target_include_directories(charpalette_e2e PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(charpalette_e2e PRIVATE ${OVRA_WARNINGS})
target_link_options(charpalette_e2e PRIVATE -municode)
target_link_libraries(charpalette_e2e PRIVATE ovra_charpalette_core ovra_common imm32 user32 gdi32)
add_dependencies(charpalette_e2e ovra_charpalette_exe VXTEX OVRA13DE OVRA13W OVRALIB ovra13setup ovra_sysdic)
add_test(NAME charpalette_e2e COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/ime-e2e.sh ${CMAKE_BINARY_DIR} charpalette)
set_tests_properties(charpalette_e2e PROPERTIES RESOURCE_LOCK wine_display TIMEOUT 300)
