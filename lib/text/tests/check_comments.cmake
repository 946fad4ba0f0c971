# The library's comments say what its code does: they name no document, and no numbered part
# or step of one. Run with -DDIR=<lib/text>.
file(GLOB_RECURSE sources ${DIR}/*.cpp ${DIR}/*.h)
set(found "")
foreach(f IN LISTS sources)
  file(STRINGS ${f} lines REGEX "//.*(Parts?[ .]|[Ss]teps? [0-9]|[0-9]\\.1[0-9][0-9][^0-9]|[Ss]pecification)")
  foreach(l IN LISTS lines)
    string(APPEND found "${f}: ${l}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "comments that name a document's parts or steps:\n${found}")
endif()
