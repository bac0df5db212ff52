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

# The character before decides a near tie between 土 and 士 (领土, 博士), unless --no-priors;
# a "prev" that is no character is reported.
set(tie "[[[13,35],[87,35]],[[50,8],[50,90]],[[17,90],[83,90]]]")
set(context ${CMAKE_CURRENT_BINARY_DIR}/recog-cli-context.jsonl)
file(WRITE ${context}
  "{\"id\": \"land\", \"strokes\": ${tie}, \"prev\": \"领\"}\n"
  "{\"id\": \"doctor\", \"strokes\": ${tie}, \"prev\": \"博\"}\n"
  "{\"id\": \"none\", \"strokes\": ${tie}, \"prev\": null}\n"
  "{\"id\": \"bad\", \"strokes\": ${tie}, \"prev\": \"领土\"}\n")
execute_process(COMMAND ${EMULATOR} ${EXE} INPUT_FILE ${context}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "context: exit status ${rc}, expected 1 (a bad \"prev\")\n${out}\n${err}")
endif()
expect_match("after 领" "${out}" "{\"candidates\":\\[\"土\"[^\n]*\"id\":\"land\"}")
expect_match("after 博" "${out}" "{\"candidates\":\\[\"士\"[^\n]*\"id\":\"doctor\"}")
expect_match("bad prev" "${err}" "line 4: \"prev\"")
execute_process(COMMAND ${EMULATOR} ${EXE} --no-priors INPUT_FILE ${context}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCHALL "\\[\"(土|士)\"" firsts "${out}")
list(REMOVE_DUPLICATES firsts)
list(LENGTH firsts distinct)
if(NOT distinct EQUAL 1)
  message(FATAL_ERROR "--no-priors: the character before changed the ranking:\n${out}")
endif()
execute_process(COMMAND ${EMULATOR} ${EXE} --no-priors --priors ${context} INPUT_FILE ${context}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--no-priors with --priors accepted (${rc})")
endif()
execute_process(COMMAND ${EMULATOR} ${EXE} --priors ${one} INPUT_FILE ${one}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "a bad priors file was accepted: ${rc} ${out}")
endif()

# --personal: a ring taught as 口 reads 口 (it does not without); a bad sample line is reported
# with its file and line, and the others are still learned.
# (an octagon: CMake has no trigonometry)
set(ring "[[[90,30],[132,48],[150,90],[132,132],[90,150],[48,132],[30,90],[48,48],[90,31]]]")
set(personal ${CMAKE_CURRENT_BINARY_DIR}/recog-cli-personal.jsonl)
file(WRITE ${personal}
  "{\"char\": \"口\", \"box\": [0, 0, 180, 180], \"strokes\": ${ring}}\n"
  "{\"char\": \"口\", \"box\": [0, 0, -1, 180], \"strokes\": ${ring}}\n")
set(written ${CMAKE_CURRENT_BINARY_DIR}/recog-cli-ring.jsonl)
file(WRITE ${written} "{\"id\": \"ring\", \"strokes\": ${ring}}\n")
execute_process(COMMAND ${EMULATOR} ${EXE} INPUT_FILE ${written} OUTPUT_VARIABLE plain)
if(plain MATCHES "^{\"candidates\":\\[\"口\"")
  message(FATAL_ERROR "the ring reads 口 untaught: the --personal check tests nothing\n${plain}")
endif()
execute_process(COMMAND ${EMULATOR} ${EXE} --personal ${personal} INPUT_FILE ${written}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "--personal: exit status ${rc}, expected 1 (a bad sample)\n${out}\n${err}")
endif()
expect_match("--personal" "${out}" "^{\"candidates\":\\[\"口\"")
expect_match("bad sample" "${err}" "recog-cli-personal.jsonl line 2: \"box\"")
execute_process(COMMAND ${EMULATOR} ${EXE} --personal ${personal}.missing INPUT_FILE ${written}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "")
  message(FATAL_ERROR "a missing --personal file was accepted: ${rc} ${out}")
endif()
