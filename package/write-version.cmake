# Writes the version header (cmake -P): the version from the project, the commit the tree was
# built from. Run at every build; the file changes only when its text does, so nothing rebuilds
# without a new commit.
#   -DVERSION=1.2.3 -DSOURCE_DIR=... -DOUT=.../scv_version.h [-DCOMMIT=text, given for a tree
#   without git, such as an unpacked source archive]
if(NOT COMMIT)
  find_program(GIT git)
  if(GIT)
    # Only the tree's own repository counts, not one it was unpacked into.
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=10 HEAD
                    OUTPUT_VARIABLE COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed ERROR_QUIET)
    get_filename_component(top "${top}" REALPATH)
    get_filename_component(src "${SOURCE_DIR}" REALPATH)
    if(failed OR NOT top STREQUAL src)
      set(COMMIT "")
    else()
      execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} diff --quiet HEAD --
                      RESULT_VARIABLE dirty ERROR_QUIET)
      if(dirty)
        string(APPEND COMMIT "-dirty")
      endif()
    endif()
  endif()
endif()
if(NOT COMMIT)
  set(COMMIT "unknown")
endif()
string(REPLACE "." ";" parts "${VERSION}")
list(GET parts 0 major)
list(GET parts 1 minor)
list(GET parts 2 patch)
set(text "// Generated at build time by package/write-version.cmake.
#pragma once
#define SCV_VERSION_MAJOR ${major}
#define SCV_VERSION_MINOR ${minor}
#define SCV_VERSION_PATCH ${patch}
#define SCV_VERSION_TEXT \"${VERSION}\"
#define SCV_COMMIT \"${COMMIT}\"
#define SCV_PRODUCT_VERSION_TEXT \"${VERSION} (${COMMIT})\"
")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
