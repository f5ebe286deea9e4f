# Writes OUTPUT, the linker's dynamic list of every symbol the module MODULE leaves
# undefined: the executable that loads it exports those it defines and no others (a name it
# does not define is ignored). Run with -DNM=<nm> -DMODULE=<file> -DOUTPUT=<file>.
execute_process(COMMAND ${NM} -D --undefined-only ${MODULE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result ERROR_VARIABLE problem)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot list the undefined symbols of ${MODULE}: ${problem}")
endif()
string(REGEX MATCHALL "[^ \n]+\n" names "${listing}")
set(body "{\n")
foreach(name ${names})
  string(REGEX REPLACE "(@.*)?\n$" "" name "${name}")
  string(APPEND body "  ${name};\n")
endforeach()
string(APPEND body "};\n")
# Rewritten only when it changes, so that a rebuilt module relinks the executable only when
# it takes another set of symbols.
file(WRITE ${OUTPUT}.new "${body}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
