# The re-conversion dictionary feedback's operation over the frame and the analyser's seam,
# tested natively with fake views, the inline runner, the real engine and a fake analyser.
ovra_library(ovra_dicutil_reconv
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_reconv_feedback_op.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words ovra_dicutil_shell
)
ovra_test(dicutil_reconv_tests NO_GTEST_MAIN
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ut_reconv_feedback_test.cpp
  LIBS ovra_dicutil_reconv ovra_test_temp_dir
)
target_compile_definitions(dicutil_reconv_tests PRIVATE OVRA_DICUTIL_TEST_KEY="OvraDicUtilReconvTest")
add_dependencies(dicutil_reconv_tests OVRA13DE ovra_sysdic)

# The seam bound to our analyser: linked statically in native builds; the program loads the
# analyser's DLL only when the page first needs it (win32/), through a delay-load import library.
if(OVRA_WINDOWS)
  set(ovra_reconv_analyser ovra_mp_delay)
else()
  set(ovra_reconv_analyser ovra_mp_core)
endif()
ovra_library(ovra_dicutil_reconv_mp
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_reconv_morph_mp.cpp
  LIBS ovra_dicutil_reconv ${ovra_reconv_analyser}
)
if(NOT OVRA_WINDOWS AND TARGET ovra_mp_lexicon)
  ovra_test(dicutil_reconv_mp_tests NO_GTEST_MAIN
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/../../tests/test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/../../tests/conn_test_util.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/ut_reconv_morph_mp_test.cpp
    LIBS ovra_dicutil_reconv_mp ovra_morphclient ovra_test_temp_dir
  )
  target_compile_definitions(dicutil_reconv_mp_tests PRIVATE
    OVRA_DICUTIL_TEST_KEY="OvraDicUtilReconvMpTest" OVRA_MP_LEX="${OVRA_MP_LEX}")
  add_dependencies(dicutil_reconv_mp_tests OVRA13DE ovra_sysdic ovra_mp_lexicon)
endif()
