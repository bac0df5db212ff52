# Runs scrivlet-recognize (through EMULATOR when given) on INPUT and checks its answers, its
# messages for the malformed lines, its options and its exit status.
function(expect_match what text pattern)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for ${pattern} in:\n${text}")
  endif()
endfunction()

execute_process(COMMAND ${EMULATOR} ${EXE} INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "exit status ${rc}, expected 1 (malformed lines)\n${out}\n${err}")
endif()
string(REGEX MATCHALL "\n" newlines "${out}")
list(LENGTH newlines lines)
if(NOT lines EQUAL 4)
  message(FATAL_ERROR "${lines} answers, expected 4:\n${out}")
endif()
string(REPEAT ",\"[^\"]+\"" 9 nine_more)
expect_match("sample 1" "${out}" "^{\"candidates\":\\[\"十\"${nine_more}\\],\"id\":1}\n")
expect_match("huge coordinates" "${out}" "\n{\"candidates\":\\[\"十\"[^\n]*\\],\"id\":\"big\"}\n")
expect_match("empty character" "${out}" "\n{\"candidates\":\\[\\],\"id\":{\"nested\":\\[1,\"二\"\\]}}\n")
expect_match("last sample" "${out}" "\n{\"candidates\":\\[\"田\"[^\n]*\\],\"id\":\"田\"}\n$")
expect_match("malformed JSON" "${err}" "line 2:")
expect_match("bad point" "${err}" "line 5:")
expect_match("no id" "${err}" "line 6:")
if(err MATCHES "line (1|3|4|7|8):")
  message(FATAL_ERROR "a good line was reported:\n${err}")
endif()

# Digits with --range 2 come out as full-width characters.
set(one ${CMAKE_CURRENT_BINARY_DIR}/recog-cli-one.jsonl)
file(WRITE ${one} "{\"id\": \"one\", \"strokes\": [[[50, 5], [50, 50], [50, 95]]]}\n")
execute_process(COMMAND ${EMULATOR} ${EXE} --range 2 INPUT_FILE ${one}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--range 2: exit status ${rc}")
endif()
expect_match("--range 2" "${out}" "^{\"candidates\":\\[\"１\"[^\n]*\\],\"id\":\"one\"}\n$")
string(REGEX REPLACE "^{\"candidates\":\\[(.*)\\],\"id\".*" "\\1" listed "${out}")
string(REPLACE "\"" "" listed "${listed}")
string(REPLACE "," ";" listed "${listed}")
foreach(c IN LISTS listed)
  if(NOT c MATCHES "^(０|１|２|３|４|５|６|７|８|９)$")
    message(FATAL_ERROR "--range 2 gave ${c}")
  endif()
endforeach()

# A model that is not there, and a bad option, are errors.
execute_process(COMMAND ${EMULATOR} ${EXE} --model ${one} INPUT_FILE ${one}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "a bad model was accepted: ${rc} ${out}")
endif()
execute_process(COMMAND ${EMULATOR} ${EXE} --range 9 INPUT_FILE ${one}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--range 9 accepted (${rc})")
endif()
