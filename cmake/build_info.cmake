# Writes OUTPUT, the program's version and the commit of SOURCE_DIR, at every build; the file
# is only replaced when its text changes, so an unchanged checkout rebuilds nothing.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... [-DCOMMIT=...] -P build_info.cmake
if(NOT COMMIT)
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    set(COMMIT "unknown")
  else()
    execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
      OUTPUT_VARIABLE changes ERROR_QUIET)
    if(changes)
      string(APPEND COMMIT "-dirty")
    endif()
  endif()
endif()
if(NOT COMMIT MATCHES "^[A-Za-z0-9._-]+$")
  message(FATAL_ERROR "build_info: the commit '${COMMIT}' must be letters, digits, '.', '_' or '-'")
endif()
set(text "// Written by cmake/build_info.cmake at every build.
#include \"app/build_info.h\"

namespace herd {

const char* const kBuildVersion = \"${VERSION}\";
const char* const kBuildCommit = \"${COMMIT}\";

}  // namespace herd
")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
