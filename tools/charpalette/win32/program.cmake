# The program OVRA13CP.EXE: its windows over the program layer and the controls, the string
# table and icon generated from data/charpalette, and the tests that drive it under Wine.
if(NOT OVRA_WINDOWS)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ovra_cp_gen ${CMAKE_CURRENT_BINARY_DIR}/gen)
set(ovra_cp_data ${PROJECT_SOURCE_DIR}/data/charpalette)
add_custom_command(
  OUTPUT ${ovra_cp_gen}/charpalette_strings.rc
  COMMAND Python3::Interpreter ${ovra_cp_data}/gen_cp_resources.py
          ${ovra_cp_data}/strings.tsv ${ovra_cp_data}/icon133.txt ${ovra_cp_gen}
          ${PROJECT_SOURCE_DIR}/data/kanji/radicals.tsv
  DEPENDS ${ovra_cp_data}/gen_cp_resources.py ${ovra_cp_data}/strings.tsv ${ovra_cp_data}/icon133.txt
          ${PROJECT_SOURCE_DIR}/data/kanji/radicals.tsv
          ${PROJECT_SOURCE_DIR}/data/rc_text.py ${PROJECT_SOURCE_DIR}/data/ui/gen_ui_resources.py
          ${PROJECT_SOURCE_DIR}/data/bars/gen_bar_resources.py
          ${PROJECT_SOURCE_DIR}/data/dicutil/strings/gen_strings.py
  COMMENT "String table and icon of the character palette"
  VERBATIM)
add_custom_target(ovra_charpalette_strings DEPENDS ${ovra_cp_gen}/charpalette_strings.rc)
# The radical sheets 201... and 301... from the committed radical pictures.
add_custom_command(
  OUTPUT ${ovra_cp_gen}/radical_sheets.rc
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/data/kanji/gen_radical_sheets.py
          ${PROJECT_SOURCE_DIR}/data/kanji/radical_glyphs.txt ${ovra_cp_gen}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/kanji/gen_radical_sheets.py ${PROJECT_SOURCE_DIR}/data/kanji/radical_glyphs.txt
  COMMENT "Radical sheets of the character palette"
  VERBATIM)
add_custom_target(ovra_charpalette_radical_sheets DEPENDS ${ovra_cp_gen}/radical_sheets.rc)
set(ovra_cp_rc ${CMAKE_CURRENT_LIST_DIR}/ovra13cp.rc ${ovra_cp_gen}/charpalette_strings.rc
    ${ovra_cp_gen}/radical_sheets.rc)

# The windows of the program: main dialog, pages, the input-method link.
ovra_library(ovra_charpalette_win32
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cp_program.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_ime_link.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_main_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_char_box.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_app.cpp
    # The kanji look-up: the library's use, the radical controls and dialog, the kanji search
    # page and the information dialogs.
    ${CMAKE_CURRENT_LIST_DIR}/cp_kanji_use.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_radical_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_radical_dlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_kanji_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_charinfo.cpp
    # The symbol table, the three code tables and what the pages share.
    ${CMAKE_CURRENT_LIST_DIR}/cp_page_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_code_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_western_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_japanese_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_unicode_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_symbol_page.cpp
  LIBS ovra_charpalette_core ovra_wui ovra_ui_common ovra_ovralib_client comctl32 imm32 gdi32 user32
)
if(TARGET ovra_charpalette_controls_win32)
  target_link_libraries(ovra_charpalette_win32 PUBLIC ovra_charpalette_controls_win32)
endif()

if(NOT TARGET ovra_charpalette_controls_win32)
  return()
endif()
set(ovra_cp_controls_rc "")
if(DEFINED OVRA_CP_CONTROLS_RC)
  set(ovra_cp_controls_rc ${OVRA_CP_CONTROLS_RC})
endif()
add_executable(ovra_charpalette_exe WIN32
  ${CMAKE_CURRENT_LIST_DIR}/cp_main.cpp ${ovra_cp_rc} ${ovra_cp_controls_rc})
target_include_directories(ovra_charpalette_exe PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(ovra_charpalette_exe PRIVATE ${OVRA_WARNINGS})
target_link_libraries(ovra_charpalette_exe PRIVATE ovra_charpalette_win32)
set_target_properties(ovra_charpalette_exe PROPERTIES OUTPUT_NAME OVRA13CP SUFFIX ".EXE")
add_dependencies(ovra_charpalette_exe ovra_charpalette_strings VXTEX OVRALIB)
add_dependencies(ovra_charpalette_exe ovra_charpalette_radical_sheets)
if(TARGET ovra13te)
  add_dependencies(ovra_charpalette_exe ovra13te)
endif()
ovra_deliverable(ovra_charpalette_exe)
include(${CMAKE_CURRENT_LIST_DIR}/tests/tests.cmake OPTIONAL)
