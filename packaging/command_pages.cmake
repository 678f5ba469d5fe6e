# Writes a help2man include file with a COMMANDS section: each subcommand that `tovane-cli --help`
# lists, with its own --help as it prints it, so that the manual page names every option of every
# command and never drifts from the program. Run as cmake -DCLI=... -DOUT=... -P this file.
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE overview RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CLI} --help failed")
endif()
string(REGEX MATCH "Subcommands:\n(  [a-z]+ [^\n]*\n)+" listed "${overview}")
string(REGEX MATCHALL "\n  [a-z]+" commands "${listed}")
set(page "[COMMANDS]\n")
foreach(entry IN LISTS commands)
    string(STRIP "${entry}" command)
    execute_process(COMMAND ${CLI} ${command} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${CLI} ${command} --help failed")
    endif()
    # roff: a backslash is written \e, a hyphen \- (options are typed with ASCII minus signs),
    # and a line that starts with a dot or a quote is no request.
    string(REPLACE "\\" "\\e" help "${help}")
    string(REPLACE "-" "\\-" help "${help}")
    string(REGEX REPLACE "\n([.'])" "\n\\\\&\\1" help "\n${help}")
    string(APPEND page ".SS ${command}\n.nf\n${help}\n.fi\n")
endforeach()
file(WRITE ${OUT} "${page}")
