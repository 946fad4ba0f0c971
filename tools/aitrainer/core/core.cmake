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
  LIBS ovra_aitrainer_core
)
