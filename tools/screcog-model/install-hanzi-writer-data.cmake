# Installs the pinned hanzi-writer-data package unless the folder already holds that version.
# The stamp changes only when something was installed, so the model is not rebuilt needlessly.
set(pkg "${PREFIX}/node_modules/hanzi-writer-data/package.json")
set(have "")
if(EXISTS "${pkg}")
  file(READ "${pkg}" json)
  string(JSON have ERROR_VARIABLE err GET "${json}" version)
endif()
if(NOT have STREQUAL VERSION)
  file(MAKE_DIRECTORY "${PREFIX}")
  execute_process(
    COMMAND "${NPM}" install --prefix "${PREFIX}" "hanzi-writer-data@${VERSION}" --no-audit --no-fund
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "npm install hanzi-writer-data@${VERSION} failed (${rc})")
  endif()
  file(TOUCH "${STAMP}")
elseif(NOT EXISTS "${STAMP}")
  file(TOUCH "${STAMP}")
endif()
