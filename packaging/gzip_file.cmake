# Compresses one file as Debian ships documentation and manual pages: gzip -9 without the name and
# time stamp, so the same input always gives the same bytes. Called with -DIN=… -DOUT=…
execute_process(COMMAND gzip -9 -n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${IN} failed: ${status}")
endif()
