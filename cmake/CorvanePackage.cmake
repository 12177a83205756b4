# The Debian package: `cpack -G DEB` in the build folder (scripts/package.sh does it)
# writes corvane_<version>_<arch>.deb with everything `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "columnar logs of core-drilled foundation piles")
set(CPACK_PACKAGE_DESCRIPTION
  "Corvane is for engineers who test foundation piles by core drilling. It keeps the
holes, layers, core samples, penetration tests and report data of a job in one
encrypted project file, draws and prints the paged log of every hole, groups core
strengths by depth and cross-checks the report data.")
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The debug information stays in the build tree; the package carries the stripped program.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links (Qt, SQLCipher, the spreadsheet libraries) come from
# dpkg-shlibdeps. Qt's platform, picture and print plugins that the program loads at run
# time (xcb, offscreen, gif, jpeg, cups) are in libqt6gui6 and libqt6printsupport6, which
# that already lists. What it cannot see: the Song-style CJK font the logs are drawn with,
# Qt's Chinese translation of the standard dialogs, and the desktop tools that open the
# help page.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-translations-l10n, xdg-utils")
# Native windows on a Wayland desktop; without it Qt falls back to XWayland. The written
# report as PDF is converted by LibreOffice's Writer; without it only .docx is written.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libreoffice-writer")
include(CPack)
