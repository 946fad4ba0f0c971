# Runs the VXTEX test window under Wine, has it copy itself into a BMP, and converts that to
# PNG beside it. -DRUNNER=<wine-run.sh> -DDEMO=<vxtex_demo.exe> -DOUT=<path without extension>
execute_process(COMMAND ${RUNNER} ${DEMO} "Z:${OUT}.bmp" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the test window failed (${rc})")
endif()
find_program(CONVERT NAMES convert)
if(CONVERT)
  execute_process(COMMAND ${CONVERT} ${OUT}.bmp ${OUT}.png RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "converting the screenshot failed")
  endif()
endif()
