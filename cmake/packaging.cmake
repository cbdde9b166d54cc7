# The man page and the Debian package: `cpack -G DEB` in the build tree makes
# horovane_<version>_<arch>.deb. Its dependencies are found from the shared libraries the
# binary links (dpkg-shlibdeps, from dpkg-dev), so none of the build's or the tests' tools
# get in.

# Debian policy: manual pages and the changelog installed compressed, reproducibly (-n).
set(HOROVANE_MAN ${CMAKE_BINARY_DIR}/man/horovane.1.gz)
add_custom_command(OUTPUT ${HOROVANE_MAN}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
  COMMAND sh -c "gzip -9 -n -c '${CMAKE_SOURCE_DIR}/docs/horovane.1' > '${HOROVANE_MAN}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/horovane.1 VERBATIM)
add_custom_target(horovane_man ALL DEPENDS ${HOROVANE_MAN})
install(FILES ${HOROVANE_MAN} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(HOROVANE_MAINTAINER "Horovane developers <horovane@example.org>" CACHE STRING
  "The maintainer named in the Debian package")
set(HOROVANE_CHANGELOG ${CMAKE_BINARY_DIR}/package/changelog)
# Made from the version and the history at every build (it is rewritten only when the
# history has changed), dated at the last commit, so that two builds of one commit agree.
add_custom_target(horovane_changelog_text
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/changelog ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION}
          ${HOROVANE_MAINTAINER} ${HOROVANE_CHANGELOG}
  BYPRODUCTS ${HOROVANE_CHANGELOG} VERBATIM)
add_custom_command(OUTPUT ${HOROVANE_CHANGELOG}.gz
  COMMAND sh -c "gzip -9 -n -c '${HOROVANE_CHANGELOG}' > '${HOROVANE_CHANGELOG}.gz'"
  DEPENDS ${HOROVANE_CHANGELOG} horovane_changelog_text VERBATIM)
add_custom_target(horovane_changelog ALL DEPENDS ${HOROVANE_CHANGELOG}.gz)
install(FILES ${HOROVANE_CHANGELOG}.gz ${CMAKE_SOURCE_DIR}/docs/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horovane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${HOROVANE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binary does not link but uses: the default fonts (the extra ones hold the italic
# faces) and the font configuration's library, opened at the first face or character the
# default fonts lack; the keyboard's libraries, opened at the first key, and the cursor
# theme's, opened at start to make the arrow and let go; the sound libraries it opens only
# to play a sound (silent without them), and the input method's library, opened when a text
# field takes the focus (typing goes on without it).
# Without the extra fonts, italic text is the upright face slanted: they are only recommended.
set(HOROVANE_UNLINKED_DEPENDS fonts-dejavu-core libfontconfig1
  libxkbcommon0 libxkbcommon-x11-0 libxcb-xkb1 libxcb-cursor0)
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${HOROVANE_UNLINKED_DEPENDS})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-extra, libpulse0 | libasound2, libxcb-imdkit1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analog desk clock that runs on a spring you wind")
# CPack indents the lines and marks the empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Horovane shows an analog face with hour, minute and second hands, an optional
date line and digital time line, in a window that can be sized freely, shown
without caption or frame, kept on top and minimised to a ticking icon.

It runs on a spring that you wind, drifts by a second now and then, gathers
dust on its face, chimes the hours, and keeps ten alarms and a countdown
timer.")
# Reproducible: cpack dates every file in the package at SOURCE_DATE_EPOCH, which is the
# last commit's time unless the caller gives one.
set(CPACK_HOROVANE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/cpack_epoch.cmake)
include(CPack)
