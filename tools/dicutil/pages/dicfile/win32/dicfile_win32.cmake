# The creation page in the program's windows (template 139).
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_dic_create_dlg.cpp)
target_link_libraries(ovra_dicutil_win32 PUBLIC ovra_dicutil_dicfile)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/dicfile.rc)

# Both pages on a test display with the real engine (the registration page writes into a
# dictionary the creation page made), with their pictures.
file(TO_NATIVE_PATH "${CMAKE_BINARY_DIR}/screenshots" ovra_dicutil_pages_shots)
ovra_test(dicutil_pages_win32_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_pages_win32_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/win32/tests/ut_test_driver.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/conn_test_util.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_dicutil_rc}
  LIBS ovra_dicutil_win32 ovra_test_temp_dir ovra_platform gdi32
)
target_compile_definitions(dicutil_pages_win32_tests PRIVATE
  OVRA_SCREENSHOT_DIR=L"Z:${ovra_dicutil_pages_shots}" OVRA_HAVE_UCS_EDIT=1)
add_dependencies(dicutil_pages_win32_tests VXTEX OVRA13DE)
set_tests_properties(dicutil_pages_win32_tests PROPERTIES FIXTURES_SETUP dicutil_pages_shots)
add_test(NAME dicutil_pages_win32_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots
          -DNAMES=dicutil_page_create,dicutil_page_create_overwrite,dicutil_page_regist,dicutil_page_regist_refused,dicutil_page_regist_kept
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(dicutil_pages_win32_pictures PROPERTIES FIXTURES_REQUIRED dicutil_pages_shots)
