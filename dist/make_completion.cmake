# Writes the bash completion of kestrel-cli from its own --help text:
#
#   cmake -DCLI=path/to/kestrel-cli -DTEMPLATE=kestrel-cli.bash.in -DOUTPUT=kestrel-cli -P make_completion.cmake
#
# Every option the help lists is offered; options whose value is <DIR> or
# <FILE> complete folders or files, and --site completes the site names its
# description lists in parentheses.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env LANGUAGE=en "${CLI}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed (${rc})")
endif()

string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")

set(options "")
set(valued "")
set(folders "")
set(files "")
set(site_text "")
set(in_site FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^  (-[A-Za-z0-9], )?(--[A-Za-z0-9][A-Za-z0-9-]*)( <([^>]*)>)?")
    set(long "${CMAKE_MATCH_2}")
    set(value "${CMAKE_MATCH_4}")
    if(CMAKE_MATCH_1)
      string(SUBSTRING "${CMAKE_MATCH_1}" 0 2 short)
      list(APPEND options "${short}")
    endif()
    list(APPEND options "${long}")
    if(NOT value STREQUAL "")
      list(APPEND valued "${long}")
      if(value STREQUAL "DIR")
        list(APPEND folders "${long}")
      elseif(value STREQUAL "FILE")
        list(APPEND files "${long}")
      endif()
    endif()
    if(long STREQUAL "--site")
      set(in_site TRUE)
      set(site_text "${line}")
    else()
      set(in_site FALSE)
    endif()
  elseif(in_site AND line MATCHES "^      ")
    string(APPEND site_text " ${line}")
  else()
    set(in_site FALSE)
  endif()
endforeach()

if(NOT options)
  message(FATAL_ERROR "no options found in the help of ${CLI}")
endif()

# "Site by number (0-13) or name (qq, baidu, ...)": the last list of words in
# parentheses.
string(REGEX REPLACE "[ ]+" " " site_text "${site_text}")
string(REGEX MATCHALL "\\(([A-Za-z0-9]+(, ?[A-Za-z0-9]+)+)\\)" site_lists "${site_text}")
set(sites "")
if(site_lists)
  list(GET site_lists -1 site_list)
  string(REGEX REPLACE "[() ]" "" site_list "${site_list}")
  string(REPLACE "," ";" sites "${site_list}")
endif()

list(JOIN options " " OPTIONS)
list(JOIN valued " " VALUED_OPTIONS)
list(JOIN folders " " FOLDER_OPTIONS)
list(JOIN files " " FILE_OPTIONS)
list(JOIN sites " " SITES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
