# Run by `cmake --install` once the program folder is in place. Makes
# <bindir>/kestrix a relative symbolic link to the program and writes the
# desktop entry that starts it, both for the prefix given at install time
# (CMAKE_INSTALL_PREFIX here, not the one the build was configured with);
# DESTDIR goes in front of what is written, never into what is written.
#
# Set by the install rules before: KESTRIX_BINDIR, KESTRIX_PROGRAM and
# KESTRIX_APPLICATIONS_DIR (each relative to the prefix or absolute), and
# KESTRIX_DESKTOP_TEMPLATE.

foreach(var KESTRIX_BINDIR KESTRIX_PROGRAM KESTRIX_APPLICATIONS_DIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()

set(KESTRIX_LINK "${KESTRIX_BINDIR}/kestrix")
file(RELATIVE_PATH target "${KESTRIX_BINDIR}" "${KESTRIX_PROGRAM}")
set(link "$ENV{DESTDIR}${KESTRIX_LINK}")
message(STATUS "Installing: ${link} -> ${target}")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${KESTRIX_BINDIR}")
file(REMOVE "${link}")
file(CREATE_LINK "${target}" "${link}" SYMBOLIC)

set(desktop "$ENV{DESTDIR}${KESTRIX_APPLICATIONS_DIR}/kestrix.desktop")
message(STATUS "Installing: ${desktop}")
configure_file("${KESTRIX_DESKTOP_TEMPLATE}" "${desktop}" @ONLY)

# The manifest names files as installed, without DESTDIR, as for every other file.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${KESTRIX_LINK}" "${KESTRIX_APPLICATIONS_DIR}/kestrix.desktop")
