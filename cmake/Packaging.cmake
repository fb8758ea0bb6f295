# Installation (cmake --install) and the two Debian packages (cpack): zjh-client with its data
# folders, and zjh-server with the bots and a systemd service.
#
# The client reads everything beside its executable, so it lives with its data folders in a folder
# of its own (ZJH_INSTALL_APP_DIR); a small launcher on the path starts it there.
include(GNUInstallDirs)

set(ZJH_INSTALL_APP_DIR lib/zjh CACHE STRING
    "Folder of the client, its gift player and its data folders, relative to the prefix")
set(ZJH_PACKAGE_MAINTAINER "zjh developers <zjh@example.org>" CACHE STRING
    "Maintainer named in the packages and their changelog")
# Debian 12 keeps the units of packages in /lib; other prefixes keep them under themselves. The
# folder follows the prefix, also when a build folder changes its prefix later, unless it is set.
set(ZJH_SYSTEMD_UNIT_DIR "" CACHE PATH "Folder of the server's systemd unit (empty: from the prefix)")
if(ZJH_SYSTEMD_UNIT_DIR)
  set(zjh_unit_dir ${ZJH_SYSTEMD_UNIT_DIR})
elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(zjh_unit_dir /lib/systemd/system)
else()
  set(zjh_unit_dir ${CMAKE_INSTALL_PREFIX}/lib/systemd/system)
endif()

# The folders the installation generator writes beside the client; the install test checks that
# this list and the executable folder agree.
set(ZJH_DATA_FOLDERS Gift config face pic tvskin zjh)
# Debian keeps the commands of games in /usr/games, which is on every user's path.
set(ZJH_INSTALL_GAMES_DIR games CACHE STRING "Folder of the zjh-client launcher, relative to the prefix")

set(zjh_pkg ${CMAKE_BINARY_DIR}/packaging)
set(zjh_src ${CMAKE_SOURCE_DIR}/packaging)

# The launcher finds the client's folder from its own place, so a DESTDIR or another prefix works.
file(RELATIVE_PATH ZJH_LAUNCHER_TO_APP /prefix/${ZJH_INSTALL_GAMES_DIR} /prefix/${ZJH_INSTALL_APP_DIR})
configure_file(${zjh_src}/zjh-client.in ${zjh_pkg}/zjh-client @ONLY)
configure_file(${zjh_src}/zjh-server.service.in ${zjh_pkg}/zjh-server.service @ONLY)

# The menu's icons, drawn by the installation generator.
add_custom_command(OUTPUT ${zjh_pkg}/icons.stamp
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:zjh-installgen> --icons ${zjh_pkg}/icons
  COMMAND ${CMAKE_COMMAND} -E touch ${zjh_pkg}/icons.stamp
  DEPENDS zjh-installgen
  COMMENT "Drawing the menu's icons"
  VERBATIM)

# Manual pages from each program's --help, compressed as Debian wants them.
find_program(ZJH_HELP2MAN help2man)
set(zjh_man_pages)
if(ZJH_HELP2MAN)
  set(zjh_man_zjh-client "table client of the Zha Jin Hua card game")
  set(zjh_man_zjh-server "Zha Jin Hua game server and room service")
  set(zjh_man_zjh-bot "bot players for a Zha Jin Hua game server")
  foreach(program zjh-client zjh-server zjh-bot)
    set(page ${zjh_pkg}/man/${program}.6)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${zjh_pkg}/man
      COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
              ${ZJH_HELP2MAN} --no-info --no-discard-stderr --section 6 --name ${zjh_man_${program}}
              --output ${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program}
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND zjh_man_pages ${page}.gz)
  endforeach()
else()
  message(STATUS "help2man not found: no manual pages (scripts/install-deps.sh installs it)")
endif()

# The changelog Debian asks of every package, for this version.
string(TIMESTAMP ZJH_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${zjh_src}/changelog.in ${zjh_pkg}/changelog @ONLY)
add_custom_command(OUTPUT ${zjh_pkg}/changelog.gz
  COMMAND gzip -9nc ${zjh_pkg}/changelog > ${zjh_pkg}/changelog.gz
  DEPENDS ${zjh_pkg}/changelog
  VERBATIM)

add_custom_target(zjh_package_files ALL DEPENDS ${zjh_pkg}/icons.stamp ${zjh_man_pages} ${zjh_pkg}/changelog.gz)

# zjh-client: the client, the gift player and the data folders in one folder, the launcher, the
# menu entry and icons, the manual page.
install(TARGETS zjh-client giftplayer RUNTIME DESTINATION ${ZJH_INSTALL_APP_DIR} COMPONENT client)
foreach(folder ${ZJH_DATA_FOLDERS})
  install(DIRECTORY ${ZJH_APP_DIR}/${folder} DESTINATION ${ZJH_INSTALL_APP_DIR} COMPONENT client)
endforeach()
install(PROGRAMS ${zjh_pkg}/zjh-client DESTINATION ${ZJH_INSTALL_GAMES_DIR} COMPONENT client)
install(FILES ${zjh_src}/zjh-client.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT client)
install(DIRECTORY ${zjh_pkg}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons COMPONENT client)
install(FILES ${zjh_src}/copyright ${zjh_pkg}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zjh-client COMPONENT client)

# zjh-server: the server and the bots on the path, the service and its settings.
install(TARGETS zjh-server zjh-bot RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES ${zjh_pkg}/zjh-server.service DESTINATION ${zjh_unit_dir} COMPONENT server)
install(FILES ${zjh_src}/zjh-server.ini DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/zjh COMPONENT server)
install(FILES ${zjh_src}/zjh-server.default DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/default
        RENAME zjh-server COMPONENT server)
install(FILES ${zjh_src}/copyright ${zjh_pkg}/changelog.gz ${zjh_src}/server/README.Debian
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zjh-server COMPONENT server)

if(ZJH_HELP2MAN)
  install(FILES ${zjh_pkg}/man/zjh-client.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT client)
  install(FILES ${zjh_pkg}/man/zjh-server.6.gz ${zjh_pkg}/man/zjh-bot.6.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT server)
endif()

# The packages (scripts/package.sh builds them from a Release build with the prefix /usr).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zjh)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZJH_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL client server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE zjh)
set(CPACK_DEBIAN_CLIENT_PACKAGE_SECTION games)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME zjh-client)
# The window's fonts: a Song face for the Chinese texts and a fallback with every glyph.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-wqy-microhei")
set(CPACK_DEBIAN_CLIENT_DESCRIPTION "table client of the Zha Jin Hua card game
One player's seat at a six-seat table of a Zha Jin Hua (诈金花) game server:
seats, cards, chips, countdowns and the pot, with a room panel beside the
table for chat, gifts and the two speakers' voice and video.

Start it from the menu (Games) or as zjh-client; the login dialog asks for
the server and the account and remembers them in ~/.config/zjh.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zjh-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    "${zjh_src}/server/postinst;${zjh_src}/server/prerm;${zjh_src}/server/postrm;${zjh_src}/server/conffiles")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Zha Jin Hua game server, room service and bot players
zjh-server serves Zha Jin Hua (诈金花) tables and their rooms over UDP to the
zjh-client table client, with accounts in an SQLite database; zjh-bot plays
seats of its tables.

The package runs the server as the service zjh-server under a system user
of its own, with its database in /var/lib/zjh and its log in the journal.")

include(CPack)

# The installed layout, checked in a scratch DESTDIR: the client and the server run from there.
add_test(NAME install_layout
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/install_layout.sh ${CMAKE_BINARY_DIR} ${ZJH_APP_DIR}
          ${CMAKE_INSTALL_PREFIX} ${ZJH_INSTALL_APP_DIR} ${zjh_unit_dir} ${CMAKE_INSTALL_FULL_SYSCONFDIR}
          "${ZJH_DATA_FOLDERS}" ${PROJECT_VERSION} ${ZJH_INSTALL_GAMES_DIR} "${ZJH_HELP2MAN}")
set_tests_properties(install_layout PROPERTIES TIMEOUT 120)
