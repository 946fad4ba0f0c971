# Runs the VXTEX test window under Wine, has it copy itself into a BMP, and converts that to
# PNG beside it. -DRUNNER=<wine-run.sh> -DDEMO=<vxtex_demo.exe> -DOUT=<path without extension>
# The picture is kept (and converted) also when the window's own check of its vertical lines
# fails, so that it can be looked at.
execute_process(COMMAND ${RUNNER} ${DEMO} "Z:${OUT}.bmp" RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
find_program(CONVERT NAMES convert)
if(CONVERT AND EXISTS ${OUT}.bmp)
  execute_process(COMMAND ${CONVERT} ${OUT}.bmp ${OUT}.png RESULT_VARIABLE crc)
  if(NOT crc EQUAL 0)
    message(FATAL_ERROR "converting the screenshot failed")
  endif()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the test window failed (${rc})")
endif()
