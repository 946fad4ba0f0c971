# The palette's arithmetic and tables (portable, tested natively): placement, frame docking and
# sizing, layout, candidate paging, candidate extras, tips, strokes, dialog values.
ovra_library(ovra_hw_palette SOURCES
  ${ovra_hw_dir}/palette/hw_geometry.cpp
  ${ovra_hw_dir}/palette/hw_candidates.cpp
  LIBS ovra_strings ovra_platform)
ovra_test(hw_palette_tests SOURCES ${ovra_hw_dir}/palette/tests/hw_palette_test.cpp
  LIBS ovra_hw_palette)
set_tests_properties(hw_palette_tests PROPERTIES LABELS handwriting)
