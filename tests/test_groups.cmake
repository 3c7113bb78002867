# Run after a test program is linked (cmake -P): lists its cases and writes
# the ctest file that runs them in groups, one process per group.
#
#   -DPROGRAM=<test program>  -DPREFIX=<name of its ctest tests>
#   -DOUT=<ctest file to write>  -DLONG=<long_tests.txt>
#   -DPER_GROUP=<cases a group>  -DTIMEOUT=<seconds a group>
#   -DCASE_TENTHS=<tenths of a second a usual case of the program takes>
#   -DENVIRONMENT=<VAR=value pairs joined by '|'>
#
# Starting a test process costs more than most cases take (Qt and the
# libraries are loaded, the platform set up): a case a process made the
# suite spend most of its time starting processes. The long cases in
# LONG run alone, each as a test of its own named after the case, with
# its cost, so ctest starts the costliest first on a build with no timings
# of its own yet; the others run in groups of
# PER_GROUP cases in the program's order (a suite's cases stay together),
# each group a test named after the suites it holds,
# PREFIX.<suite>+<suite>..., so that a failing group names the suite of
# the failing case. Every case the program lists runs in exactly one test.
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${PROGRAM} --gtest_list_tests
                RESULT_VARIABLE listed OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                TIMEOUT 60)
if(NOT listed EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${listed}):\n${listing}${errors}")
endif()

# "Suite." lines, then "  Case" lines; parameterised ones carry a comment.
set(cases "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^  +([^ ]+)$")
    list(APPEND cases "${suite}${CMAKE_MATCH_1}")
  elseif(line MATCHES "^([^ ]+\\.)$")
    set(suite "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH cases count)
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test cases")
endif()

# LONG: "<program> <case> <seconds it about takes>" a line; the lines of
# other programs are theirs. A case this program does not hold fails the
# build: a misspelt name would leave the long case in a group, unnoticed.
get_filename_component(program_name "${PROGRAM}" NAME)
set(long_names "")
file(STRINGS ${LONG} long_lines)
foreach(line IN LISTS long_lines)
  if(line MATCHES "^#" OR line MATCHES "^ *$")
    continue()
  endif()
  if(NOT line MATCHES "^([^ ]+) ([^ ]+) ([0-9]+)$")
    file(REMOVE ${OUT})
    message(FATAL_ERROR "${LONG}: not \"<program> <case> <seconds>\": ${line}")
  endif()
  set(owner "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  set(seconds "${CMAKE_MATCH_3}")
  if(NOT owner STREQUAL program_name)
    continue()
  endif()
  if(NOT name IN_LIST cases)
    file(REMOVE ${OUT})
    message(FATAL_ERROR "${LONG}: ${program_name} has no case ${name}")
  endif()
  math(EXPR cost_${name} "${seconds} * 10")
  list(APPEND long_names ${name})
endforeach()

string(REPLACE "|" ";" environment "${ENVIRONMENT}")
set(properties "ENVIRONMENT [==[${environment}]==] TIMEOUT ${TIMEOUT}")
set(text "# Made by test_groups.cmake from ${PROGRAM} --gtest_list_tests\n")

function(add_group name filter cost)
  string(APPEND text "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND text "set_tests_properties([==[${name}]==] PROPERTIES ${properties} COST ${cost})\n")
  set(text "${text}" PARENT_SCOPE)
endfunction()

set(short "")
foreach(case IN LISTS cases)
  if(case IN_LIST long_names)
    add_group("${case}" "${case}" ${cost_${case}})
  else()
    list(APPEND short "${case}")
  endif()
endforeach()
list(LENGTH short left)
set(first 0)
while(first LESS left)
  list(SUBLIST short ${first} ${PER_GROUP} group)
  list(LENGTH group size)
  list(JOIN group ":" filter)
  math(EXPR cost "${size} * ${CASE_TENTHS}")
  # Named after its suites; a suite spread over several groups numbers
  # them.
  set(suites "")
  foreach(case IN LISTS group)
    string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
    list(APPEND suites "${suite}")
  endforeach()
  list(REMOVE_DUPLICATES suites)
  list(JOIN suites "+" name)
  set(name "${PREFIX}.${name}")
  if(DEFINED seen_${name})
    math(EXPR seen_${name} "${seen_${name}} + 1")
    set(name "${name}#${seen_${name}}")
  else()
    set(seen_${name} 1)
  endif()
  add_group("${name}" "${filter}" ${cost})
  math(EXPR first "${first} + ${PER_GROUP}")
endwhile()

file(WRITE ${OUT} "${text}")
