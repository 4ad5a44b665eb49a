# Turns the output of `tavolune-tool --help` into a section-1 man page, so the page and the help
# can never say different things. Called with -DTOOL=… -DOUT=… -DVERSION=…
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavolune-tool --help failed: ${status}")
endif()
# roff: a backslash is written \e, and a line that starts with a dot or quote is protected.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TIMESTAMP today "%Y-%m-%d" UTC)
file(WRITE "${OUT}" ".TH TAVOLUNE-TOOL 1 \"${today}\" \"Tavolune+ ${VERSION}\" \"User Commands\"
.SH NAME
tavolune-tool \\- check, import, export and list Tavolune+ projects; write their reports (PDF), coordinates (CSV), plans (DXF) and support photos (JPEG)
.SH DESCRIPTION
.nf
${help}.fi
.SH FILES
Without \\fB--database\\fR the application's own database is used, under
\\fI$XDG_DATA_HOME/Tavolune/TavolunePlus/\\fR (by default
\\fI~/.local/share/Tavolune/TavolunePlus/\\fR).
.SH SEE ALSO
.BR TavolunePlus (1)
")
