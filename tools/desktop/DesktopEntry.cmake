# Runs at install time (from install(CODE)), when CMAKE_INSTALL_PREFIX holds the prefix being installed to:
# writes the edition's desktop entry with the absolute path of its program and installs it into
# <prefix>/<datadir>/applications (DESTDIR and the install manifest are honoured by file(INSTALL)).
function(softserve_install_desktop_entry template work program name comment keywords bindir datadir)
    if(IS_ABSOLUTE "${bindir}")
        set(exec "${bindir}/${program}")
    else()
        set(exec "${CMAKE_INSTALL_PREFIX}/${bindir}/${program}")
    endif()
    # TryExec is a plain string; Exec is a command line, quoted when the path holds a space or a character
    # the desktop entry rules reserve. Both then escape backslashes as every desktop string does.
    set(DESKTOP_TRYEXEC "${exec}")
    string(REPLACE "\\" "\\\\" DESKTOP_TRYEXEC "${DESKTOP_TRYEXEC}")
    set(DESKTOP_EXEC "${exec}")
    if(exec MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`%[]")
        string(REPLACE "\\" "\\\\" DESKTOP_EXEC "${DESKTOP_EXEC}")
        string(REPLACE "\"" "\\\"" DESKTOP_EXEC "${DESKTOP_EXEC}")
        string(REPLACE "`" "\\`" DESKTOP_EXEC "${DESKTOP_EXEC}")
        string(REPLACE "$" "\\$" DESKTOP_EXEC "${DESKTOP_EXEC}")
        set(DESKTOP_EXEC "\"${DESKTOP_EXEC}\"")
        string(REPLACE "\\" "\\\\" DESKTOP_EXEC "${DESKTOP_EXEC}")
    endif()
    string(REPLACE "%" "%%" DESKTOP_EXEC "${DESKTOP_EXEC}")
    set(DESKTOP_PROGRAM "${program}")
    set(DESKTOP_NAME "${name}")
    set(DESKTOP_COMMENT "${comment}")
    set(DESKTOP_KEYWORDS "${keywords}")
    configure_file("${template}" "${work}/${program}.desktop" @ONLY)
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${datadir}/applications" TYPE FILE
        FILES "${work}/${program}.desktop")
endfunction()
