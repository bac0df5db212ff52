# Copies the recognition model into a Windows build's ready-to-run folder when the native build
# has made it.
if(EXISTS "${SRC}")
  file(COPY_FILE "${SRC}" "${DST}" ONLY_IF_DIFFERENT)
else()
  message(WARNING "No recognition model at ${SRC}: build the native preset first")
endif()
