# Where `cmake --install` puts the game, and the Debian package made from the same rules.
#
# A plain installation puts the program in bin/ and the manual page in share/man/man6/
# under the prefix. With -DQUILLORY_PACKAGE=ON the tree is laid out as the Debian package
# has it: the program in games/ (a game's place in /usr), the manual page compressed,
# and the copyright and the compressed changelog beside the README and the docs in
# share/doc/quillory. Either way CMAKE_INSTALL_BINDIR (a cache variable) can move the
# program elsewhere.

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

install(TARGETS quillory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(NOT QUILLORY_PACKAGE)
  install(FILES docs/quillory.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${quillory_docs} LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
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
  OUTPUT ${quillory_package_dir}/quillory.6.gz ${quillory_package_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quillory_package_dir}
  COMMAND ${QUILLORY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/quillory.6
          > ${quillory_package_dir}/quillory.6.gz
  COMMAND ${QUILLORY_GZIP} -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog
          > ${quillory_package_dir}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/quillory.6 ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(quillory_package_files ALL
  DEPENDS ${quillory_package_dir}/quillory.6.gz ${quillory_package_dir}/changelog.gz)

# cpack strips the program; the compiler's notes in .comment and .note go as well, as
# Debian's own packaging takes them off.
if(CMAKE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    --remove-section=.note \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quillory\"
    COMMAND_ERROR_IS_FATAL ANY)")
endif()
install(FILES ${quillory_package_dir}/quillory.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${quillory_package_dir}/changelog.gz ${quillory_docs}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillory)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillory developers")
set(CPACK_PACKAGE_CONTACT "Quillory developers <quillory@quillory.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time railway dispatching game for the terminal")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The extended description; cpack indents it for the control file.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You are the dispatcher of the single-track mountain line between Bakersfield
and Mojave in 1965, for one twelve-hour shift. Trains arrive on a timetable
with random lateness, heavy trains take helper engines up the hill, and every
move you order is checked against the track layout and the operating rules.
Played with the keyboard or the mouse in a terminal of 80 x 25.")
include(CPack)
