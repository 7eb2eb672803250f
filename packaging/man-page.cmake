# Writes a program's man page from its own --help texts, so that the page
# cannot drift from the program: the general help, then each command's.
#   cmake -DPROGRAM=path -DNAME=query|query-registry -DTEMPLATE=query.1.in -DOUT=query.1
#         -P man-page.cmake

function(run_help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} OUTPUT_VARIABLE text ERROR_VARIABLE err
                  RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${ARGN} failed (${code}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text shown as it stands: roff's escape character, and the control
# characters at the start of a line, are quoted; hyphens are minus signs.
function(roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${out} ".nf\n${text}\n.fi" PARENT_SCOPE)
endfunction()

# The program's absolute path in Qt's usage lines reads as its name.
function(plain_name out text)
  get_filename_component(dir ${PROGRAM} DIRECTORY)
  string(REPLACE "${dir}/" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_help(general --help)
plain_name(general "${general}")
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX MATCH "[0-9][0-9.]*" VERSION "${version}")
roff_literal(SYNOPSIS "${general}")

# Where the general help names the commands: "  run FILE.qry ..." in query's,
# "query-registry create DIR ..." in the registry tool's.
if(NAME STREQUAL "query")
  set(COMMAND_REGEX "\n  ([a-z]+) ")
else()
  set(COMMAND_REGEX "query-registry ([a-z]+) ")
endif()
string(REGEX MATCHALL "${COMMAND_REGEX}" matches "${general}")
set(names)
foreach(match ${matches})
  string(REGEX REPLACE "${COMMAND_REGEX}" "\\1" name "${match}")
  list(APPEND names ${name})
endforeach()
list(REMOVE_DUPLICATES names)
set(COMMANDS "")
foreach(name ${names})
  run_help(help ${name} --help)
  plain_name(help "${help}")
  roff_literal(text "${help}")
  string(APPEND COMMANDS ".SS ${name}\n${text}\n")
endforeach()

configure_file(${TEMPLATE} ${OUT} @ONLY)
