# ovra13dicut: the utility's operations from a console (both builds), and its test as a user
# runs it.
add_executable(ovra13dicut
  ${CMAKE_CURRENT_LIST_DIR}/ovra13dicut.cpp
  $<IF:$<BOOL:${OVRA_WINDOWS}>,${CMAKE_CURRENT_LIST_DIR}/win32/dicut_args_win32.cpp,${CMAKE_CURRENT_LIST_DIR}/dicut_args_posix.cpp>)
target_include_directories(ovra13dicut PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_options(ovra13dicut PRIVATE ${OVRA_WARNINGS})
target_link_libraries(ovra13dicut PRIVATE ovra_dicutil_batch ovra_dicutil_output ovra_dicutil_dicfile ovra_dicutil_regist ovra_dicutil_conn ovra_platform)
if(OVRA_WINDOWS)
  target_link_libraries(ovra13dicut PRIVATE shell32)
endif()
add_dependencies(ovra13dicut OVRA13DE)
# The parts work in folders of their own and run side by side (each runs dozens of programs,
# which under Wine start slowly).
if(Python3_Interpreter_FOUND)
  foreach(part user system lists bad)
    add_test(NAME ovra13dicut_cli_${part}
      COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/tests/dicut_test.py
              $<TARGET_FILE:ovra13dicut> $<TARGET_FILE:ovra13conv> ${CMAKE_CURRENT_BINARY_DIR}/ovra13dicut_cli
              "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set_tests_properties(ovra13dicut_cli_${part} PROPERTIES ENVIRONMENT OVRA_DICUT_PARTS=${part})
  endforeach()
endif()
