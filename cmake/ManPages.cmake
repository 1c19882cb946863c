# Manual pages, made at build time by help2man from each program's --help and --version, and
# the package's documentation files that must be compressed (changelog).
#
#   switch_man_page(PROGRAM COMMAND DEPENDS... NAME "one-line description")
#
# The pages land in build/man/PROGRAM.1.gz and install to share/man/man1.
find_program(HELP2MAN_EXECUTABLE help2man REQUIRED)
find_program(GZIP_EXECUTABLE gzip REQUIRED)

set(SWITCH_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set_property(GLOBAL PROPERTY SWITCH_MAN_PAGES "")

function(switch_man_page program command)
  cmake_parse_arguments(MAN "" "NAME" "DEPENDS" ${ARGN})
  set(page ${SWITCH_MAN_DIR}/${program}.1)
  add_custom_command(
    OUTPUT ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SWITCH_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${HELP2MAN_EXECUTABLE}
            --no-info --section=1 --name=${MAN_NAME} --output=${page} ${command}
    COMMAND ${GZIP_EXECUTABLE} -9nf ${page}
    DEPENDS ${MAN_DEPENDS}
    COMMENT "Making the manual page of ${program}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY SWITCH_MAN_PAGES ${page}.gz)
endfunction()

# The starter sits next to the program in the build tree too, so that it can be run there.
add_custom_command(
  OUTPUT ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/switchconfig-launch
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/switchconfig-launch
          ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/switchconfig-launch
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/switchconfig-launch
  VERBATIM)

switch_man_page(switchconfig $<TARGET_FILE:switchconfig> DEPENDS switchconfig
                NAME "configure and monitor a 5183-ET Managed Switch")
switch_man_page(switchconfig-launch ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/switchconfig-launch
                DEPENDS switchconfig ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/switchconfig-launch
                NAME "start the switch configuration program in its working folder")
if(TARGET switchctl)
  switch_man_page(switchctl $<TARGET_FILE:switchctl> DEPENDS switchctl
                  NAME "look after a 5183-ET Managed Switch from the command line")
endif()
switch_man_page(switchsim $<TARGET_FILE:switchsim> DEPENDS switchsim
                NAME "simulate the controller of a 5183-ET Managed Switch")

# The package's change log, compressed as Debian wants it.
set(SWITCH_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
  OUTPUT ${SWITCH_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
          ${CMAKE_BINARY_DIR}/doc/changelog
  COMMAND ${GZIP_EXECUTABLE} -9nf ${CMAKE_BINARY_DIR}/doc/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog
  VERBATIM)

get_property(SWITCH_MAN_PAGES GLOBAL PROPERTY SWITCH_MAN_PAGES)
add_custom_target(manpages ALL DEPENDS ${SWITCH_MAN_PAGES} ${SWITCH_CHANGELOG_GZ})
