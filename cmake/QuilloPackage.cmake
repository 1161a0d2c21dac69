# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cmake --build build --target deb` writes
# build/quillochat_<version>_<arch>.deb, installable with
# `apt install ./build/quillochat_*.deb`.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillochat)
set(CPACK_PACKAGE_VENDOR "Corvilex Software")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serverless chat for the local network, with its translation tool")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Quillo Chat is a chat for the people on one local network, with no server: every copy sends each\n"
       "message as a UDP broadcast and every copy shows it. It speaks the wire format of the Windows\n"
       "copies already in use. The package holds the chat (QuilloChat), its terminal client\n"
       "(quillo-term) and Glossmith, the tool that makes its language files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quillo Chat developers <quillochat@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillochat.example.org/")
# The libraries the programs link, read off the binaries by dpkg-shlibdeps;
# the platform plugin Qt loads at run time is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Sounds play through PulseAudio's or ALSA's player when one is there;
# links and the history open through xdg-open; Qt's own texts (standard
# buttons, the font and colour dialogs) come translated from Debian's files.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio-utils | alsa-utils, xdg-utils, qt6-translations-l10n")
include(CPack)

add_custom_target(deb
  COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS QuilloChat Glossmith quillo-term
  COMMENT "Building the Debian package")
