# The Debian package, tarvik_<version>_<arch>.deb: "cpack -G DEB" in a build configured for the
# prefix /usr (tools/package does both). Debian wants the manual page and the changelog
# compressed and a copyright file; they go into the package only (component "debian"), so that a
# plain install stays the engine, the book, the plugin file and the manual page.

set(TARVIK_MAINTAINER "Tarvik developers <tarvik@example.org>")

# The changelog's newest entry names the version being packaged.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/changelog" TARVIK_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TARVIK_CHANGELOG_TOP MATCHES "^tarvik \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with \"${TARVIK_CHANGELOG_TOP}\", "
                      "not with version ${PROJECT_VERSION}")
endif()

# gzip -n leaves out the name and time, so that the same sources give the same package.
set(TARVIK_DEB_FILES)
foreach(source docs/tarvik.6 packaging/changelog)
  get_filename_component(name "${source}" NAME)
  set(compressed "${CMAKE_CURRENT_BINARY_DIR}/deb/${name}.gz")
  add_custom_command(OUTPUT "${compressed}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/deb"
                     COMMAND gzip -9n -c "${PROJECT_SOURCE_DIR}/${source}" > "${compressed}"
                     DEPENDS "${PROJECT_SOURCE_DIR}/${source}" VERBATIM)
  list(APPEND TARVIK_DEB_FILES "${compressed}")
endforeach()
add_custom_target(deb_files ALL DEPENDS ${TARVIK_DEB_FILES})

set(TARVIK_DOCDIR "${CMAKE_INSTALL_DATADIR}/doc/tarvik")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/deb/tarvik.6.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man6" COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/deb/changelog.gz" packaging/copyright
        DESTINATION "${TARVIK_DOCDIR}" COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvik)
set(CPACK_PACKAGE_VENDOR "Tarvik developers")
set(CPACK_PACKAGE_CONTACT "${TARVIK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "chess engine for the xboard protocol and UCI")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarvik is a chess engine: a console program without a display of its own
that plays chess for a graphical interface speaking the xboard (WinBoard)
protocol or UCI, such as xboard. It searches with iterative-deepening
alpha-beta, evaluates with hand-tuned terms and plays its first moves from a
plain-text opening book, which this package includes.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xboard | polyglot")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# One package of the installed files without the plain manual page, plus the Debian files.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
include(CPack)
