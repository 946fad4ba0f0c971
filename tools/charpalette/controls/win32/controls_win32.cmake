# The palette's control windows on Windows: "ListName", "SplitName", "UCSEDIT2", the text layer
# and their resources, tested in a host window of their own on a test display.
if(NOT OVRA_WINDOWS)
  return()
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ovra_cp_controls_gen ${CMAKE_CURRENT_BINARY_DIR}/cp_controls_gen)
set(ovra_cp_controls_data ${PROJECT_SOURCE_DIR}/data/charpalette/controls)
add_custom_command(
  OUTPUT ${ovra_cp_controls_gen}/cp_controls.rc
  COMMAND Python3::Interpreter ${ovra_cp_controls_data}/gen_controls.py
          ${ovra_cp_controls_data}/pictures.txt ${ovra_cp_controls_gen}
  DEPENDS ${ovra_cp_controls_data}/gen_controls.py ${ovra_cp_controls_data}/pictures.txt
          ${PROJECT_SOURCE_DIR}/data/ui/gen_ui_resources.py
          ${PROJECT_SOURCE_DIR}/data/bars/gen_bar_resources.py
  COMMENT "Bitmaps, cursors and zoom template of the palette's controls"
  VERBATIM)
add_custom_target(ovra_cp_controls_resources DEPENDS ${ovra_cp_controls_gen}/cp_controls.rc)
# The program's resource script includes this file (it holds bitmaps 140, 161, 175, cursors 138,
# 159, 160 and dialog 136).
set(OVRA_CP_CONTROLS_RC ${ovra_cp_controls_gen}/cp_controls.rc)

ovra_library(ovra_charpalette_controls_win32
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/char_grid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/char_grid_drag.cpp
    ${CMAKE_CURRENT_LIST_DIR}/split_bar.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cp_text_lib.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ucs_edit2.cpp
  LIBS ovra_charpalette_controls ovra_ui_common ovra_ovralib_client imm32 user32 gdi32
)
add_dependencies(ovra_charpalette_controls_win32 ovra_cp_controls_resources)

# A text library that lacks only the entry the palette binds but never calls.
add_library(vxtex_nokelv SHARED ${CMAKE_CURRENT_LIST_DIR}/tests/vxtex_nokelv.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/vxtex_nokelv.def)
set_target_properties(vxtex_nokelv PROPERTIES PREFIX "" OUTPUT_NAME vxtex_nokelv SUFFIX ".dll")

file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots)
file(TO_NATIVE_PATH "${CMAKE_BINARY_DIR}/screenshots" ovra_cp_controls_shots)
set(ovra_cp_controls_pictures cp_controls_host,cp_controls_edit,cp_controls_zoom,cp_controls_drag,cp_controls_font_list)
ovra_test(charpalette_controls_win32_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/controls_host_test.cpp
    ${PROJECT_SOURCE_DIR}/common/win32/tests/window_picture.cpp
    ${ovra_cp_controls_gen}/cp_controls.rc
  LIBS ovra_charpalette_controls_win32 gdi32 user32
)
target_compile_definitions(charpalette_controls_win32_tests
  PRIVATE OVRA_SCREENSHOT_DIR=L"Z:${ovra_cp_controls_shots}")
add_dependencies(charpalette_controls_win32_tests VXTEX vxtex_no111 vxtex_nokelv ovra_cp_controls_resources)
set_tests_properties(charpalette_controls_win32_tests PROPERTIES
  FIXTURES_SETUP cp_controls_shots)
add_test(NAME charpalette_controls_win32_pictures
  COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/screenshots -DNAMES=${ovra_cp_controls_pictures}
          -P ${PROJECT_SOURCE_DIR}/tools/settings/win32/tests/pictures.cmake)
set_tests_properties(charpalette_controls_win32_pictures PROPERTIES FIXTURES_REQUIRED cp_controls_shots)
