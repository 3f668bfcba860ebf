# Where `cmake --install` puts the game and the board's server, and the Debian packages
# made from the same rules.
#
# A plain installation puts the program in bin/ and the manual page in share/man/man6/
# under the prefix, and the server (when it is built) in sbin/ with its page in
# share/man/man8/. With -DQUILLORY_PACKAGE=ON the tree is laid out as the Debian packages
# have it, in two components, each a package of its own:
#   game    (quillory)         the program in games/ (a game's place in /usr), the manual
#                              page compressed, and the copyright and the compressed
#                              changelog beside the README and the docs in share/doc/quillory;
#   server  (quillory-server)  the server in sbin/, its page in section 8, its systemd unit
#                              in /lib/systemd/system, and share/doc/quillory-server.
# Either way CMAKE_INSTALL_BINDIR (a cache variable) can move the program elsewhere.

if(QUILLORY_PACKAGE)
  set(CMAKE_INSTALL_BINDIR games CACHE PATH "Directory of the program, under the prefix")
  # cpack builds the package with its own prefix; a DEB is rooted in /usr.
  set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
include(GNUInstallDirs)

set(quillory_docs ${PROJECT_SOURCE_DIR}/README.md)
file(GLOB quillory_doc_pages ${PROJECT_SOURCE_DIR}/docs/*.md)
list(APPEND quillory_docs ${quillory_doc_pages})

set(quillory_server_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillory-server)

install(TARGETS quillory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
if(TARGET quillory-server)
  install(TARGETS quillory-server RUNTIME DESTINATION ${CMAKE_INSTALL_SBINDIR} COMPONENT server)
endif()

if(NOT QUILLORY_PACKAGE)
  install(FILES docs/quillory.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
  install(FILES ${quillory_docs} LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
  if(TARGET quillory-server)
    install(FILES docs/quillory-server.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8
            COMPONENT server)
  endif()
  return()
endif()

# ---- the Debian package

find_program(QUILLORY_GZIP gzip REQUIRED)

# The changelog's newest entry must be of the version being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog quillory_changelog_head LIMIT_COUNT 1)
if(NOT quillory_changelog_head MATCHES "^quillory \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with '${quillory_changelog_head}', "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()

# Compressed as Debian has it: the best compression, no name or time stamp inside, so
# that the same sources give the same package.
set(quillory_package_dir ${PROJECT_BINARY_DIR}/package)
add_custom_command(
  OUTPUT ${quillory_package_dir}/quillory.6.gz ${quillory_package_dir}/quillory-server.8.gz
         ${quillory_package_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quillory_package_dir}
  COMMAND ${QUILLORY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/quillory.6
          > ${quillory_package_dir}/quillory.6.gz
  COMMAND ${QUILLORY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/quillory-server.8
          > ${quillory_package_dir}/quillory-server.8.gz
  COMMAND ${QUILLORY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog
          > ${quillory_package_dir}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/quillory.6 ${PROJECT_SOURCE_DIR}/docs/quillory-server.8
          ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(quillory_package_files ALL
  DEPENDS ${quillory_package_dir}/quillory.6.gz ${quillory_package_dir}/quillory-server.8.gz
          ${quillory_package_dir}/changelog.gz)

# cpack strips the programs; the compiler's notes in .comment and .note go as well, as
# Debian's own packaging takes them off.
macro(quillory_strip_notes component program)
  if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program}\"
      COMMAND_ERROR_IS_FATAL ANY)" COMPONENT ${component})
  endif()
endmacro()
quillory_strip_notes(game ${CMAKE_INSTALL_BINDIR}/quillory)
install(FILES ${quillory_package_dir}/quillory.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)
install(FILES ${quillory_package_dir}/changelog.gz ${quillory_docs}
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright COMPONENT game)

# The server's package, when the server is built: its unit where Debian 12 keeps the
# packages' units (outside the prefix), the server's guide as its documentation.
if(TARGET quillory-server)
  quillory_strip_notes(server ${CMAKE_INSTALL_SBINDIR}/quillory-server)
  install(FILES ${quillory_package_dir}/quillory-server.8.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man8 COMPONENT server)
  install(FILES packaging/quillory-server.service DESTINATION /lib/systemd/system
          COMPONENT server)
  install(FILES packaging/quillory-server.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME quillory-server
          COMPONENT server)
  install(FILES ${quillory_package_dir}/changelog.gz docs/server.md
          DESTINATION ${quillory_server_docdir} COMPONENT server)
  install(FILES LICENSE DESTINATION ${quillory_server_docdir} RENAME copyright
          COMPONENT server)
  set(CPACK_COMPONENTS_ALL game server)
else()
  message(WARNING "Quillory: the board's server is not built, so the package quillory-server "
                  "is left out")
  set(CPACK_COMPONENTS_ALL game)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_DEBIAN_PACKAGE_SOURCE quillory)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME quillory)
set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quillory-server)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGE_VENDOR "Quillory developers")
set(CPACK_PACKAGE_CONTACT "Quillory developers <quillory@quillory.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# Each package's synopsis (its first line) and extended description; cpack indents them
# for the control file. (The summary is empty: cpack would put it above both packages'
# descriptions.)
set(CPACK_DEBIAN_GAME_DESCRIPTION
    "real-time railway dispatching game for the terminal
You are the dispatcher of the single-track mountain line between Bakersfield
and Mojave in 1965, for one twelve-hour shift. Trains arrive on a timetable
with random lateness, heavy trains take helper engines up the hill, and every
move you order is checked against the track layout and the operating rules.
Played with the keyboard or the mouse in a terminal of 80 x 25.")
set(CPACK_DEBIAN_SERVER_DESCRIPTION
    "board of the daily shift of the quillory railway game
The server of the daily shift's board: it issues each player a ticket for the
day's shift, verifies every record sent by replaying it with the game's own
code, ranks the shifts by the scores the replays derive, and serves the
board's pages and a JSON API over HTTP or HTTPS. SQLite keeps the board.
Comes with a systemd unit that runs it as a user of its own, unprivileged.")
include(CPack)
