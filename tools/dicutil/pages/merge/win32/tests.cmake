# The dictionary-merge page, its details dialog and its progress dialogs on the shared display,
# with their pictures.
set(ovra_dicutil_merge_pictures
    dicutil_page_dic_merge,dicutil_dialog_142,dicutil_progress_150,dicutil_progress_196)
ovra_test(dicutil_merge_win32_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_dic_merge_dlg_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_win32_test_main.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/win32/tests/ut_test_driver.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/tests/conn_test_util.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_dicutil_rc}
  LIBS ovra_dicutil_win32 ovra_test_temp_dir gdi32
)
target_compile_definitions(dicutil_merge_win32_tests PRIVATE
  OVRA_SCREENSHOT_DIR=L"Z:${ovra_dicutil_shots}" OVRA_HAVE_UCS_EDIT=1)
add_dependencies(dicutil_merge_win32_tests VXTEX OVRA13DE ovra_sysdic)
set_tests_properties(dicutil_merge_win32_tests PROPERTIES RESOURCE_LOCK wine_display
  FIXTURES_SETUP dicutil_merge_shots)
add_test(NAME dicutil_merge_win32_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots -DNAMES=${ovra_dicutil_merge_pictures}
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(dicutil_merge_win32_pictures PROPERTIES FIXTURES_REQUIRED dicutil_merge_shots)
