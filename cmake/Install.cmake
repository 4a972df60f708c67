# What `cmake --install` puts where, and the Debian package (cpack -G DEB).
#
#   bin/torvadesk, bin/torvadesk-demo, bin/torvadesk-station   the programs
#   libexec/torvadesk/SETUP.EXE                                 the setup program,
#       linked into a station directory by torvadesk-station
#   share/torvadesk/station/{TORVA,CONFIG}.EXE                  the example station programs,
#       copied into a station directory by torvadesk-station --examples
#   share/doc/torvadesk/{copyright,changelog.gz}                the package's copyright and changelog
#   share/doc/torvadesk/examples/torvadesk@.service             a station on the console at boot
#   share/man/man1/                                             the man pages
#   include/torvadesk/{pc,fronts,toolkit,textwin}/              the headers a program on the toolkit includes
#   lib/libtorvadesk_*.a, lib/cmake/torvadesk/                  its libraries and CMake package
#
# Components: "runtime" (programs and man pages, the Debian package) and
# "development" (headers, libraries, CMake package).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TORVA_LIBEXEC_DIR ${CMAKE_INSTALL_LIBEXECDIR}/torvadesk)
set(TORVA_EXAMPLES_DIR ${CMAKE_INSTALL_DATADIR}/torvadesk/station)
set(TORVA_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/torvadesk)
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)  # TORVA_MAN_PAGES

# --- programs --------------------------------------------------------------

install(TARGETS torvadesk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(TARGETS setup RUNTIME DESTINATION ${TORVA_LIBEXEC_DIR} COMPONENT runtime)
install(PROGRAMS $<TARGET_FILE:demo> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME torvadesk-demo
        COMPONENT runtime)
# install(PROGRAMS) does not strip as install(TARGETS) does under --strip.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/torvadesk-demo\")
endif()" COMPONENT runtime)

# torvadesk-station finds SETUP.EXE relative to where it is installed, so the
# tree can be moved (and the Debian package's /usr works as any prefix).
file(RELATIVE_PATH TORVA_SETUP_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TORVA_LIBEXEC_DIR}/SETUP.EXE)
file(RELATIVE_PATH TORVA_EXAMPLES_FROM_BIN /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${TORVA_EXAMPLES_DIR})
configure_file(${PROJECT_SOURCE_DIR}/apps/torvadesk/torvadesk-station.in
               ${PROJECT_BINARY_DIR}/torvadesk-station @ONLY)
install(PROGRAMS ${PROJECT_BINARY_DIR}/torvadesk-station DESTINATION ${CMAKE_INSTALL_BINDIR}
        COMPONENT runtime)

# The example station programs torvadesk-station --examples copies, and the
# example of a station on the console at boot.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/examples/station/TORVA.EXE ${PROJECT_SOURCE_DIR}/examples/station/CONFIG.EXE
        DESTINATION ${TORVA_EXAMPLES_DIR} COMPONENT runtime)
install(FILES ${PROJECT_SOURCE_DIR}/examples/station/torvadesk@.service
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples COMPONENT runtime)

install(FILES ${TORVA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)

# --- the toolkit as a CMake package -----------------------------------------

# Target, then its name in the package (torvadesk::<name>).
set(TORVA_PACKAGE_TARGETS
  pc pc
  fronts_terminal terminal
  fronts_terminal_caps terminal_caps
  fronts_terminal_render terminal_render
  fronts_terminal_input terminal_input
  fronts_headless headless
  toolkit_launcher toolkit_launcher
  toolkit_setup toolkit_setup
  textwin textwin)

# The find_dependency lines the package config needs for the libraries the
# exported targets link: pkg-config modules (PkgConfig::<prefix>) and Threads.
# Plain library names and paths need nothing.
function(torva_package_dependencies out)
  set(found)
  foreach(target ${ARGN})
    get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
    foreach(lib ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(lib MATCHES "::" AND NOT lib MATCHES "^torvadesk::")
        list(APPEND found ${lib})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(lines)
  foreach(lib ${found})
    if(lib STREQUAL "Threads::Threads")
      string(APPEND lines "find_dependency(Threads)\n")
    elseif(lib MATCHES "^PkgConfig::(.+)$")
      set(prefix ${CMAKE_MATCH_1})
      if(NOT ${prefix}_MODULE_NAME)
        message(FATAL_ERROR "${lib}: pkg_check_modules with one module expected (cmake/Install.cmake)")
      endif()
      string(APPEND lines "find_dependency(PkgConfig)\n"
        "pkg_check_modules(${prefix} REQUIRED QUIET IMPORTED_TARGET ${${prefix}_MODULE_NAME})\n")
    else()
      message(FATAL_ERROR "${lib}: cmake/Install.cmake does not know how the package finds it")
    endif()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

set(exported)
while(TORVA_PACKAGE_TARGETS)
  list(POP_FRONT TORVA_PACKAGE_TARGETS target name)
  if(TARGET ${target})  # the window kit builds only where it has sources
    set_target_properties(${target} PROPERTIES EXPORT_NAME ${name} OUTPUT_NAME torvadesk_${target})
    set_property(TARGET ${target} APPEND PROPERTY INTERFACE_COMPILE_FEATURES cxx_std_20)
    list(APPEND exported ${target})
  endif()
endwhile()
torva_package_dependencies(TORVA_PACKAGE_FIND_DEPENDENCIES ${exported})

install(TARGETS ${exported} EXPORT torvadeskTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# The headers a program on the toolkit includes: the toolkit, the window
# kit, the PC's public headers and the fronts' entry points. The fronts'
# insides (renderer, decoder, tty) stay private.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/toolkit ${PROJECT_SOURCE_DIR}/src/textwin ${PROJECT_SOURCE_DIR}/src/pc
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/torvadesk COMPONENT development
        FILES_MATCHING PATTERN "*.h" PATTERN "*_internal.h" EXCLUDE)
install(FILES ${PROJECT_SOURCE_DIR}/src/fronts/terminal/terminal.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/torvadesk/fronts/terminal COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/src/fronts/headless/headless.h ${PROJECT_SOURCE_DIR}/src/fronts/headless/headless_screen.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/torvadesk/fronts/headless COMPONENT development)
install(EXPORT torvadeskTargets NAMESPACE torvadesk:: DESTINATION ${TORVA_PACKAGE_DIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/torvadeskConfig.cmake.in
  ${PROJECT_BINARY_DIR}/torvadeskConfig.cmake INSTALL_DESTINATION ${TORVA_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/torvadeskConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/torvadeskConfig.cmake ${PROJECT_BINARY_DIR}/torvadeskConfigVersion.cmake
        DESTINATION ${TORVA_PACKAGE_DIR} COMPONENT development)

# --- the Debian package: the programs and their man pages --------------------
#
# cmake/debian/changelog: the package's changelog, newest entry first; that
# entry's version must be the project's, and whoever signs it is the
# package's maintainer unless TORVA_PACKAGE_MAINTAINER names another.
# cmake/debian/copyright.in: the copyright file, with the licence of LICENSE.

set(TORVA_DEBIAN_DIR ${CMAKE_CURRENT_LIST_DIR}/debian)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${TORVA_DEBIAN_DIR}/changelog ${TORVA_DEBIAN_DIR}/copyright.in ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${TORVA_DEBIAN_DIR}/changelog changelog_lines)
list(GET changelog_lines 0 newest_entry)
if(NOT newest_entry MATCHES "^torvadesk \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/debian/changelog: the newest entry is not for ${PROJECT_VERSION}: ${newest_entry}")
endif()
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 newest_signature)
string(REGEX REPLACE "^ -- (.*>)  .*$" "\\1" newest_signer "${newest_signature}")
set(TORVA_PACKAGE_MAINTAINER "${newest_signer}" CACHE STRING
    "The Debian package's maintainer, \"Name <address>\" (default: who signs the changelog's newest entry)")

# The copyright file's licence paragraph: LICENSE indented, blank lines as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(TORVA_LICENSE_TEXT)
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND TORVA_LICENSE_TEXT " ${line}\n")
endforeach()
string(REGEX REPLACE "\n$" "" TORVA_LICENSE_TEXT "${TORVA_LICENSE_TEXT}")
configure_file(${TORVA_DEBIAN_DIR}/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
set(changelog_gz ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND gzip -9nc ${TORVA_DEBIAN_DIR}/changelog > ${changelog_gz}
  DEPENDS ${TORVA_DEBIAN_DIR}/changelog VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog_gz})
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT runtime)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvadesk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${TORVA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end of a packet-radio station for text terminals")
# CPack puts the summary before it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The launcher torvadesk starts the station's programs; its setup program
keeps the call sign and COM port in SETUP.CFG. Both run in an 80 x 25 text
screen in any xterm-like terminal, tmux or the Linux console.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME torvadesk)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The example TORVA.EXE opens the serial port with one of these.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "picocom | minicom | screen")
# The programs without their debug symbols (4.8 MB of the launcher's 5 MB).
set(CPACK_STRIP_FILES ON)
include(CPack)
