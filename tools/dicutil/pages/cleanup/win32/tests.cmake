# The clean-up page and its progress dialog driven on the shared display, with their pictures.
ovra_test(dicutil_cleanup_win32_tests NO_GTEST_MAIN
  SOURCES
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_win32_test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_cleanup_dlg_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_test_driver.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_dicutil_rc}
  LIBS ovra_dicutil_win32 ovra_test_temp_dir gdi32
)
target_compile_definitions(dicutil_cleanup_win32_tests PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_dicutil_shots}")
target_compile_definitions(dicutil_cleanup_win32_tests PRIVATE OVRA_HAVE_UCS_EDIT=1)
add_dependencies(dicutil_cleanup_win32_tests VXTEX)
set_tests_properties(dicutil_cleanup_win32_tests PROPERTIES RESOURCE_LOCK wine_display FIXTURES_SETUP dicutil_cleanup_shots)
add_test(NAME dicutil_cleanup_win32_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots
          -DNAMES=dicutil_cleanup_page,dicutil_cleanup_progress_done,dicutil_cleanup_progress_failed,dicutil_cleanup_warning
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(dicutil_cleanup_win32_pictures PROPERTIES FIXTURES_REQUIRED dicutil_cleanup_shots)
