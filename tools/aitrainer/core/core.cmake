# The portable learning core, tested natively against our analyser and the real dictionary
# engine (its shared object natively, its DLL on Windows).
set(ovra_ait_core ${CMAKE_CURRENT_LIST_DIR})
ovra_library(ovra_aitrainer_core
  SOURCES
    ${ovra_ait_core}/pmm_manager.cpp
    ${ovra_ait_core}/segmented_text.cpp
    ${ovra_ait_core}/ime_bridge.cpp
    ${ovra_ait_core}/candidate_finder.cpp
    ${ovra_ait_core}/word_records.cpp
    ${ovra_ait_core}/ai_learner.cpp
    ${ovra_ait_core}/trainer_dic_client.cpp
    ${ovra_ait_core}/commit_journal.cpp
  LIBS ovra_morphclient ovra_dicutil_conn ovra_common ovra_platform
)
ovra_test(aitrainer_core_tests
  SOURCES
    ${ovra_ait_core}/tests/pmm_manager_test.cpp
    ${ovra_ait_core}/tests/word_records_test.cpp
    ${ovra_ait_core}/tests/learner_test_util.cpp
  LIBS ovra_aitrainer_core
)
target_compile_definitions(aitrainer_core_tests PRIVATE OVRA_MP_LEX="")
ovra_test(aitrainer_dic_client_tests
  SOURCES
    ${ovra_ait_core}/tests/trainer_dic_client_test.cpp
    ${PROJECT_SOURCE_DIR}/tools/dicutil/tests/conn_test_util.cpp
  LIBS ovra_aitrainer_core ovra_dicutil_conn ovra_test_temp_dir
)
# The tests drive the real engine beside them and its system dictionary.
add_dependencies(aitrainer_dic_client_tests OVRA13DE ovra_sysdic)
# The finder, the word records and the learner over our analyser and its IPADIC lexicon.
if(NOT OVRA_WINDOWS AND TARGET ovra_mp_lexicon)
  ovra_test(aitrainer_learner_tests
    SOURCES
      ${ovra_ait_core}/tests/learner_test_util.cpp
      ${ovra_ait_core}/tests/learner_test.cpp
    LIBS ovra_aitrainer_core
  )
  target_compile_definitions(aitrainer_learner_tests PRIVATE OVRA_MP_LEX="${OVRA_MP_LEX}")
  add_dependencies(aitrainer_learner_tests ovra_mp_lexicon)
endif()
# Learning speed over a megabyte of our text (native).
ovra_benchmark(aitrainer_learner_bench SOURCES ${ovra_ait_core}/bench/learner_bench.cpp
  LIBS ovra_aitrainer_core)
if(TARGET aitrainer_learner_bench AND TARGET ovra_mp_lexicon)
  target_compile_definitions(aitrainer_learner_bench PRIVATE OVRA_MP_LEX="${OVRA_MP_LEX}"
    OVRA_AIT_SAMPLE="${PROJECT_SOURCE_DIR}/tools/aitrainer/tests/data/learn_sample.txt")
  add_dependencies(aitrainer_learner_bench ovra_mp_lexicon)
endif()
