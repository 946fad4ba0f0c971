# The palette's controls: the portable grid geometry and font list with their native tests (the
# edit control's text model is common/ucs_edit_model.h); on Windows the windows "ListName",
# "SplitName" and "UCSEDIT2", the text layer over VXTEX and their resources
# (data/charpalette/controls), tested in a host window of their own.
ovra_library(ovra_charpalette_controls
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grid_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/font_list.cpp
  LIBS ovra_ucs_edit_model
)
ovra_test(charpalette_controls_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/grid_model_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/font_list_test.cpp
  LIBS ovra_charpalette_controls
)
include(${CMAKE_CURRENT_LIST_DIR}/win32/controls_win32.cmake OPTIONAL)
