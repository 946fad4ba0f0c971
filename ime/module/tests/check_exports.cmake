# Checks the PE export table of OVRA13W.IME: the entries of the engine and of the entry layer at
# their ordinals, and every function the Input Method Manager looks up, by name.
# Run with -DOBJDUMP=<objdump> -DDLL=<path>.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()
if(NOT out MATCHES "Ordinal Base 1\n")
  message(FATAL_ERROR "OVRA13W.IME does not number its exports from 1:\n${out}")
endif()
# The name table gives each name with its ordinal minus the base.
foreach(pair "OVRACtxUpdate:0" "OVRAclose:1" "OVRAcmmu:2" "OVRAcmmuInit:3" "OVRAopen:4"
             "ReplaceOVRAcmmu:5")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 name)
  list(GET pair 1 index)
  if(NOT out MATCHES "\t\\[ +${index}\\] ${name}\n")
    math(EXPR ordinal "${index} + 1")
    message(FATAL_ERROR "OVRA13W.IME does not export ${name} at ordinal ${ordinal}:\n${out}")
  endif()
endforeach()
foreach(name ImeConfigure ImeConversionList ImeDestroy ImeEnumRegisterWord ImeEscape
             ImeGetImeMenuItems ImeGetRegisterWordStyle ImeInquire ImeProcessKey ImeRegisterWord
             ImeSelect ImeSetActiveContext ImeSetCompositionString ImeToAsciiEx ImeUnregisterWord
             NotifyIME)
  if(NOT out MATCHES "\\] ${name}\n")
    message(FATAL_ERROR "OVRA13W.IME does not export ${name}:\n${out}")
  endif()
endforeach()
