# Installation and the Debian package.
#
#   cmake --install build [--prefix /usr/local]   installs the programs, the starter, the
#                                                 manual, the desktop entry and the icons
#   cpack --config build/CPackConfig.cmake        builds switchconfig_<version>_<arch>.deb
#
# switchconfig and switchsim install themselves (their own CMakeLists.txt); the manual and the
# icons come from tools/.
include(GNUInstallDirs)

# Installing and packaging take what is built; they do not build the whole tree (tests and
# benchmarks included) first. Build before installing: scripts/build.sh or cmake --build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(SWITCH_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/switchconfig)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/switchconfig-launch DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SWITCH_MANUAL_PDF} DESTINATION ${SWITCH_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/copyright ${SWITCH_CHANGELOG_GZ}
        DESTINATION ${SWITCH_DOC_DIR})
install(FILES ${SWITCH_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The exporter's systemd template unit (instance: the serial port number).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/switchctl-exporter@.service
        DESTINATION lib/systemd/system)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/switchconfig.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
foreach(size ${SWITCH_ICON_SIZES})
  install(FILES ${SWITCH_ICON_DIR}/${size}/switchconfig.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME switchconfig)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "switchconfig")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration and monitoring tool for the 5183-ET Managed Switch")
# The extended description, below the summary line: paragraphs of plain lines (one CMake
# string: a list would come out joined by ";").
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "switchconfig configures and monitors the five-port 5183-ET Managed Switch\n"
    "over its RS-232 management port: port, VLAN, rate limit, mirroring and\n"
    "static MAC settings, MIB counters, learned MAC addresses, settings files\n"
    "and controller software updates.\n"
    "\n"
    "switchctl does the same from the command line: status, backup, restore,\n"
    "counters, learned addresses and software updates; its exporter serves a\n"
    "switch's figures to Prometheus (a systemd template unit runs it).\n"
    "\n"
    "The package also holds switchsim, a simulator of the switch controller,\n"
    "the starter switchconfig-launch and the user manual.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(SWITCH_PACKAGE_MAINTAINER
    "switchconfig maintainers <maintainers@users.noreply.c-seed-74086438.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SWITCH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Qt 6 runtime the programs link against, and the platform plugins a desktop session
# needs (the plugins are not a library dependency, so they are named here).
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6serialport6 (>= 6.4), libqt6network6 (>= 6.4), libqt6httpserver6 (>= 6.4), qt6-qpa-plugins (>= 6.4), libstdc++6 (>= 12), libc6 (>= 2.34), libgcc-s1")
# The IEEE registry lists name the vendors of MAC addresses; without them no vendors are shown.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ieee-data")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pdf-viewer")
# Control files with the permissions and checksums Debian expects.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
