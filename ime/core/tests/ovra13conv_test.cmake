# The console converter as a user runs it: exit status, standard output and standard error for
# usable, missing and damaged dictionaries and for unusual input.
# Run with -DCONV=<ovra13conv> -DSYSDIC=<OVRA13S.DIC> -DWORK=<scratch folder> and, for a Windows
# build, -DEMULATOR=<the program that runs it>.
cmake_minimum_required(VERSION 3.21)

set(failures "")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Paths as the program sees them: a Windows program under Wine reaches / through drive Z:.
function(native_path out path)
  if(EMULATOR)
    set(${out} "Z:${path}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

# run(<name> <input text> <expected status> <stdout regex> <stderr regex> args...)
function(run name input status out_re err_re)
  file(WRITE "${WORK}/${name}.in" "${input}")
  set(cmd ${CONV} ${ARGN})
  if(EMULATOR)
    set(cmd ${EMULATOR} ${cmd})
  endif()
  execute_process(COMMAND ${cmd} INPUT_FILE "${WORK}/${name}.in" RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  set(bad "")
  if(NOT rc STREQUAL "${status}")
    string(APPEND bad " status ${rc} (expected ${status})")
  endif()
  if(NOT out MATCHES "${out_re}")
    string(APPEND bad " stdout [${out}] does not match [${out_re}]")
  endif()
  if(NOT err MATCHES "${err_re}")
    string(APPEND bad " stderr [${err}] does not match [${err_re}]")
  endif()
  if(bad)
    set(failures "${failures}\n${name}:${bad}" PARENT_SCOPE)
  endif()
endfunction()

native_path(sys "${SYSDIC}")
native_path(missing "${WORK}/missing.dic")
file(WRITE "${WORK}/empty.dic" "")
native_path(empty "${WORK}/empty.dic")
file(WRITE "${WORK}/text.dic" "DIC is not what this file is\n")
native_path(foreign "${WORK}/text.dic")
# Copies of the system dictionary, cut short and with an unknown version byte (the script runs
# on the build machine, so its tools are at hand whatever the program is built for).
execute_process(COMMAND head -c 100000 "${SYSDIC}" OUTPUT_FILE "${WORK}/cut.dic")
native_path(cut "${WORK}/cut.dic")
file(COPY_FILE "${SYSDIC}" "${WORK}/version.dic")
execute_process(COMMAND sh -c "printf '\\011' | dd of='${WORK}/version.dic' bs=1 seek=19 conv=notrunc 2>/dev/null")
native_path(version "${WORK}/version.dic")

set(ok_re "^今日は[^\n]*天気です\n$")
run(usable "きょうはいいてんきです\n" 0 "${ok_re}" "^$" --dic "${sys}")

# A system dictionary that cannot be used ends the program before anything is printed.
run(missing_system "きょう\n" 1 "^$" "system dictionary.*missing.dic: no such file" --dic "${missing}")
run(empty_system "きょう\n" 1 "^$" "system dictionary.*empty.dic: not a dictionary" --dic "${empty}")
run(foreign_system "きょう\n" 1 "^$" "system dictionary.*text.dic: not a dictionary" --dic "${foreign}")
run(cut_system "きょう\n" 1 "^$" "system dictionary.*cut.dic: not a dictionary, or damaged" --dic "${cut}")
run(version_system "きょう\n" 1 "^$" "system dictionary.*version.dic: a dictionary of an unknown version" --dic "${version}")
run(user_as_system "きょう\n" 1 "^$" "system dictionary.*text.dic" --dic "${foreign}" --user "${sys}")

# A user dictionary that cannot be used is reported; the system dictionary still converts.
foreach(case missing empty foreign cut sys)
  run(user_${case} "きょうはいいてんきです\n" 1 "${ok_re}" "user dictionary.*converting with the system dictionary alone"
      --dic "${sys}" --user "${${case}}")
endforeach()

# A path the set cannot take is refused with its cause, never as an unexplained engine error:
# a user dictionary's path holds at most 259 bytes, a system dictionary's 260, and a path must
# have a Shift-JIS form. (The path as the program sees it, padded to the length wanted.)
function(path_of_length out bytes)
  native_path(head "${WORK}/")
  string(LENGTH "${head}" used)
  math(EXPR pad "${bytes} - ${used} - 4")
  string(REPEAT "p" ${pad} name)
  set(${out} "${head}${name}.dic" PARENT_SCOPE)
endfunction()
path_of_length(user259 259)
path_of_length(user260 260)
path_of_length(sys261 261)
run(user_path_259 "きょう\n" 1 "^今日\n$" "user dictionary.*: no such file \\(engine error 3\\)"
    --dic "${sys}" --user "${user259}")
run(user_path_260 "きょう\n" 1 "^今日\n$"
    "user dictionary.*: the path is longer than 259 bytes in Shift-JIS, more than a user dictionary's path can be; converting with the system dictionary alone"
    --dic "${sys}" --user "${user260}")
run(system_path_261 "きょう\n" 1 "^$" "system dictionary.*: the path is longer than 260 bytes in Shift-JIS"
    --dic "${sys261}")
# Typed through the module: the same causes, before the module is asked.
run(romaji_user_path_260 "kyou\n" 1 "^$"
    "user dictionary.*: the path is longer than 259 bytes in Shift-JIS, more than a user dictionary's path can be"
    --romaji --dic "${sys}" --user "${user260}")
run(romaji_system_path_261 "kyou\n" 1 "^$" "system dictionary.*: the path is longer than 260 bytes in Shift-JIS"
    --romaji --dic "${sys261}")
# (A Windows program's command line is in the code page already, so only here can a path
# without a Shift-JIS form reach the program.)
if(NOT EMULATOR)
  run(user_path_no_sjis "きょう\n" 1 "^今日\n$"
      "user dictionary.*café.dic: the path has characters that Shift-JIS \\(code page 932\\) cannot hold; converting"
      --dic "${sys}" --user "${WORK}/café.dic")
endif()

# Input as it comes: a byte-order mark, decomposed kana, the archaic ヷ-row, a line longer than
# one conversion holds.
run(bom "﻿きょうはいいてんきです\n" 0 "${ok_re}" "^$" --dic "${sys}")
run(decomposed "がいしゃ\n" 0 "^外車\n$" "^$" --dic "${sys}")
run(va_row "ヷイオリン\n" 0 "^ヴァイオリン\n$" "^$" --dic "${sys}")
run(loose_mark "あ゙\n" 0 "^あ゙\n$" "not a reading" --dic "${sys}")
set(long "")
set(long_re "")
foreach(i RANGE 1 30)
  string(APPEND long "きょうはいいてんきです。")
  string(APPEND long_re "今日はいい天気です。")
endforeach()
run(long_line "${long}\n" 0 "^${long_re}\n$" "^$" --dic "${sys}")

# Output that cannot be written is a failure, and a closed standard output never reaches a
# dictionary (the build machine's shell runs these).
if(NOT EMULATOR)
  file(COPY_FILE "${SYSDIC}" "${WORK}/own.dic")
  file(SHA256 "${WORK}/own.dic" before)
  foreach(redirect "> /dev/full" ">&-")
    execute_process(COMMAND sh -c "echo きょう | '${CONV}' --dic '${WORK}/own.dic' ${redirect}"
                    RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err MATCHES "standard output cannot be written")
      string(APPEND failures "\noutput ${redirect}: status ${rc}, stderr [${err}]")
    endif()
  endforeach()
  file(SHA256 "${WORK}/own.dic" after)
  if(NOT before STREQUAL after)
    string(APPEND failures "\nthe system dictionary changed while standard output was closed")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "ovra13conv:${failures}")
endif()
