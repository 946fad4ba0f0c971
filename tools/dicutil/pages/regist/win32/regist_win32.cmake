# The registration page in the program's windows (template 129).
target_sources(ovra_dicutil_win32 PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ut_word_regist_dlg.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/ut_word_fields.cpp)
target_link_libraries(ovra_dicutil_win32 PUBLIC ovra_dicutil_regist)
list(APPEND ovra_dicutil_rc ${CMAKE_CURRENT_LIST_DIR}/regist.rc)
# End to end in the input method's prefix: a word entered on the page is converted by the module
# that already runs in the test's edit control.
add_test(NAME dicutil_regist_e2e
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/ime-e2e.sh ${CMAKE_BINARY_DIR} dicutil-regist)
set_tests_properties(dicutil_regist_e2e PROPERTIES TIMEOUT 300)
