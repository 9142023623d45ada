# Installs the game as Debian lays out games: the launcher on the PATH in games/, the
# program in a private directory, the sounds and the tune under share/games/. Nothing
# below the prefix is written when the game runs; the launcher gives each player a
# directory of their own.
set(KULIBRIX_GAMES_DIR "games" CACHE STRING "Where the launcher goes, below the prefix")
set(KULIBRIX_PROGRAM_DIR "lib/games/kulibrix" CACHE STRING "Where the program goes, below the prefix")
set(KULIBRIX_DATA_DIR "share/games/kulibrix/data" CACHE STRING "Where the sounds and the tune go, below the prefix")

# Classic SDL 1.2's stand-in on Debian 12, when installed, in its private directory.
set(KULIBRIX_COMPAT_LIBRARY "/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/sdl12-compat/libSDL-1.2.so.0"
  CACHE STRING "The sdl12-compat library the launcher loads when the system's SDL 1.2 is classic")

# The launcher finds the rest from its own directory, so the tree can be installed anywhere.
file(RELATIVE_PATH LAUNCHER_TO_PREFIX /${KULIBRIX_GAMES_DIR} /)
set(PROGRAM_DIR "${KULIBRIX_PROGRAM_DIR}")
set(DATA_DIR "${KULIBRIX_DATA_DIR}")
set(COMPAT_LIBRARY "${KULIBRIX_COMPAT_LIBRARY}")
# Where the system's SDL 1.2 is, so the launcher can tell which one the game loads
# without asking a program.
pkg_get_variable(SYSTEM_SDL_DIR sdl libdir)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kulibrix.in ${CMAKE_BINARY_DIR}/launcher/kulibrix @ONLY)

# The publisher's names (packaging/identity): the metainfo carries the AppStream id, is
# named after it, and names the homepage only when there is one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/identity)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/identity identity_lines REGEX "^[A-Z_]+=")
foreach(line ${identity_lines})
  string(REGEX MATCH "^([A-Z_]+)=(.*)$" _ "${line}")
  set(IDENTITY_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
endforeach()
set(APPSTREAM_ID "${IDENTITY_APPSTREAM_ID}")
if(NOT APPSTREAM_ID MATCHES "^[a-z][a-z0-9]*(\\.[A-Za-z0-9_]+)+$")
  message(FATAL_ERROR "packaging/identity: APPSTREAM_ID '${APPSTREAM_ID}' is not a reverse domain name")
endif()
string(REGEX REPLACE "\\.[^.]*$" "" DEVELOPER_ID "${APPSTREAM_ID}")
set(HOMEPAGE_ELEMENT "")
if(IDENTITY_HOMEPAGE)
  set(HOMEPAGE_ELEMENT "  <url type=\"homepage\">${IDENTITY_HOMEPAGE}</url>\n")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${APPSTREAM_ID}.metainfo.xml @ONLY)

install(TARGETS kulibrix kulibrix_desktop_size RUNTIME DESTINATION ${KULIBRIX_PROGRAM_DIR})
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/kulibrix DESTINATION ${KULIBRIX_GAMES_DIR})
# The levels tool needs nothing of the player's directory: it goes on the PATH itself.
install(TARGETS kulibrix_levels RUNTIME DESTINATION ${KULIBRIX_GAMES_DIR})
install(FILES
  data/ball.wav data/complete.wav data/menusel.wav data/timesup.wav data/game.mod
  DESTINATION ${KULIBRIX_DATA_DIR})
install(FILES packaging/kulibrix.desktop DESTINATION share/applications)
install(FILES packaging/kulibrix-levels.xml DESTINATION share/mime/packages RENAME kulibrix.xml)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
# The manual page names the project's version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kulibrix.6 ${CMAKE_BINARY_DIR}/packaging/kulibrix.6 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/kulibrix.6 packaging/kulibrix-levels.6 DESTINATION share/man/man6)
foreach(size 16 32 48 64 128 256)
  install(FILES packaging/icons/${size}x${size}/kulibrix.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
