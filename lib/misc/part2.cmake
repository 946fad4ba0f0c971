# The second half of VXMISC32: the memory manager, the cipher and digests and the path
# arithmetic form ovra_misc_part2 (portable, tested natively and under Wine); the DLL takes it
# in whole, like the frame's own core.
set(misc2_dir ${CMAKE_CURRENT_LIST_DIR})
ovra_library(ovra_misc_part2
  SOURCES
    ${misc2_dir}/wmm_manager.cpp
    ${misc2_dir}/wmm_runs.cpp
    ${misc2_dir}/wmm_backup.cpp
    ${misc2_dir}/cry_cipher.cpp
    ${misc2_dir}/fl_path.cpp
    ${misc2_dir}/gdi_geom.cpp
  LIBS ovra_platform)

ovra_test(misc_part2_tests
  SOURCES
    ${misc2_dir}/tests/wmm_manager_test.cpp
    ${misc2_dir}/tests/cry_cipher_test.cpp
    ${misc2_dir}/tests/fl_path_test.cpp
    ${misc2_dir}/tests/gdi_geom_test.cpp
  LIBS ovra_misc_part2)

if(OVRA_WINDOWS)
  # The thin Windows half: files, display metrics and regions, over the frame's pool and NT flag.
  ovra_library(ovra_misc_part2_win32
    SOURCES
      ${misc2_dir}/win32/rgn_win32.cpp
      ${misc2_dir}/win32/fl_file_win32.cpp
      ${misc2_dir}/win32/fl_disk_win32.cpp
      ${misc2_dir}/win32/reg_section_win32.cpp
      ${misc2_dir}/win32/net_drive_win32.cpp
      ${misc2_dir}/win32/fl_fullpath_win32.cpp
    LIBS ovra_misc_part2 ovra_misc_frame gdi32 advapi32 mpr)
  target_link_libraries(VXMISC32 PRIVATE
    -Wl,--whole-archive ovra_misc_part2 ovra_misc_part2_win32 -Wl,--no-whole-archive gdi32 mpr)

  # Linked in directly, so that the Windows 95/98 path can be forced (Wine reports NT).
  ovra_test(misc_part2_win32_tests
    SOURCES ${misc2_dir}/win32/tests/fl_file_test.cpp ${misc2_dir}/win32/tests/fl_disk_test.cpp
      ${misc2_dir}/win32/tests/reg_section_test.cpp
      ${misc2_dir}/win32/tests/net_drive_test.cpp
      ${misc2_dir}/win32/tests/fl_fullpath_test.cpp
    LIBS ovra_misc_part2_win32 ovra_test_temp_dir)
  # A library of the suite stands in for the resource meter in the current folder.
  add_dependencies(misc_part2_win32_tests OVRA13DA)
endif()

if(OVRA_WINDOWS)
  ovra_test(misc_part2_dll_tests
    SOURCES ${misc2_dir}/win32/tests/misc_part2_dll_test.cpp
    LIBS kernel32)
  add_dependencies(misc_part2_dll_tests VXMISC32)
endif()

ovra_benchmark(misc_wmm_bench
  SOURCES ${misc2_dir}/bench/wmm_bench.cpp
  LIBS ovra_misc_part2)
