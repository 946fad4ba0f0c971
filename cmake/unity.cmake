# Unity builds: the presets compile the sources of each target in batches of sixteen, one
# compiler run a batch, which parses the headers and instantiates GoogleTest's and the standard
# library's templates once for the batch instead of once a file (four times less compiling for
# a test program, twice less for a library).
#
# A file joins the others' batch only where its file-local names (anonymous namespaces, static
# functions, macros from <windows.h>) cannot meet theirs. The test files below keep a compiler
# run of their own because they define a file-local name that another file of their program
# defines too (a helper of the same name and a different body, or an overload that would change
# which one a call picks). Folding such a pair into one shared helper takes a file off the list.
set(OVRA_NO_UNITY_SOURCES
  common/tests/user_profile_test.cpp
  engine/dictionary/tests/dic_engine_test.cpp
  engine/dictionary/tests/dic_text_table_test.cpp
  engine/dictionary/tests/dic_yomi_check_test.cpp
  engine/dictionary/tests/sys_dic_file_test.cpp
  engine/dictionary/tests/yomi_entry_list_test.cpp
  ime/ce/tests/ce_instance_test.cpp
  ime/ce/tests/ce_key_editing_test.cpp
  ime/core/tests/hist_completion_test.cpp
  ime/imm/tests/context/context_test.cpp
  ime/imm/tests/context/controller_test.cpp
  ime/imm/tests/settings_host_test.cpp
  ime/ui/tests/guide_layout_test.cpp
  ime/ui/win32/tests/engine_road.cpp
  ime/ui/win32/tests/popup_wnd_test.cpp
  lib/text/tests/fontnum_test.cpp
  lib/text/tests/vertical_test.cpp
  tools/dicutil/tests/ut_word_file_test.cpp
  tools/dicutil/tests/ut_word_format_test.cpp
  tools/dicutil/tests/ut_yorei_file_test.cpp
  tools/dicutil/tests/ut_yorei_format_test.cpp
  tools/dicutil/tests/ut_yorei_test.cpp
  tools/dicutil/win32/tests/ut_dic_setting_dlg_test.cpp
  tools/handwriting/win32/engine/tests/bar_proxy_test.cpp
  tools/settings/tests/conv_options1_test.cpp
  tools/settings/tests/conv_options2_test.cpp
  tools/settings/tests/dicset_model_test.cpp
  tools/settings/tests/style_convert_test.cpp
  tools/settings/tests/style_tables_test.cpp
  tools/settings/win32/tests/color_dialogs_test.cpp
)

# The demos whose batch would let a <windows.h> macro rename a function of the platform layer
# compile file by file.
set(OVRA_NO_UNITY_TARGETS
  ui_typing_demo ui_prediction_demo
)

# Source properties belong to the folder whose targets compile the file, so the list is applied
# in every folder of the build.
function(ovra_folders_of dir out)
  set(all ${dir})
  get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subs})
    ovra_folders_of(${sub} found)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(ovra_apply_unity_exclusions)
  ovra_folders_of(${PROJECT_SOURCE_DIR} folders)
  list(TRANSFORM OVRA_NO_UNITY_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE files)
  set_source_files_properties(${files} DIRECTORY ${folders}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  foreach(target ${OVRA_NO_UNITY_TARGETS})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
endfunction()
