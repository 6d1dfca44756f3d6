# Run by cpack before it builds a package.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_KESTROVE_BINDIR STREQUAL "games")
  message(FATAL_ERROR "kestrove: a Debian package puts the programs in /usr/games, but this "
                      "build installs them in ${CPACK_KESTROVE_BINDIR}; configure it with "
                      "-DCMAKE_INSTALL_BINDIR=games (packaging/deb.sh does)")
endif()
