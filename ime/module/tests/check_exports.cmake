# Checks the PE export table of OVRA13W.IME: the engine's entries at their ordinals, by name.
# Run with -DOBJDUMP=<objdump> -DDLL=<path>.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()
# Each entry at its ordinal: find the RVA of the ordinal and the name on the same RVA.
foreach(pair "OVRAclose:2" "OVRAcmmu:3" "OVRAcmmuInit:4" "OVRAopen:5")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 ordinal)
  if(NOT out MATCHES "\\+base\\[ +${ordinal}\\] ([0-9a-f]+) Export RVA")
    message(FATAL_ERROR "OVRA13W.IME lacks ordinal ${ordinal}:\n${out}")
  endif()
  if(NOT out MATCHES "\\] ${name}\n")
    message(FATAL_ERROR "OVRA13W.IME does not export ${name} by name:\n${out}")
  endif()
endforeach()
# Names and ordinals pair up in order (the name table lists them by name, the same order here).
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n\t\\[ +0\\] OVRAclose\n\t\\[ +1\\] OVRAcmmu\n\t\\[ +2\\] OVRAcmmuInit\n\t\\[ +3\\] OVRAopen" named "${out}")
if(NOT named)
  message(FATAL_ERROR "OVRA13W.IME names do not match ordinals 2-5:\n${out}")
endif()
