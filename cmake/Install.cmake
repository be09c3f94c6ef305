# Install rules in two components: "game" (the game, its reminder helper, assets and desktop
# integration) and "server" (the notice server and its service). Nothing names the prefix: the
# game finds its assets relative to its own executable, so any prefix and any DESTDIR work.
include(GNUInstallDirs)
include(cmake/Release.cmake)

set(HAMSTER_APP_ID "com.example.hamster" CACHE STRING "Reverse-DNS id of the desktop entry, icon and AppStream component")
set(HAMSTER_HOMEPAGE "https://example.com/hamster/" CACHE STRING "The game's home page, ending in /")
set(HAMSTER_SCREENSHOT_URL "${HAMSTER_HOMEPAGE}docs/" CACHE STRING "Where the README's pictures are published, ending in /")
set(HAMSTER_DEVELOPER "The Hamster team" CACHE STRING "Developer named in the AppStream metadata")
set(HAMSTER_MAINTAINER "The Hamster team <hamster@example.com>" CACHE STRING "Maintainer of the packages")

# Debian keeps games in games/ (the packages build so); the helper always sits beside the game.
set(HAMSTER_GAME_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the game and its reminder helper, under the prefix")
set(HAMSTER_DATADIR ${CMAKE_INSTALL_DATADIR}/hamster)
file(RELATIVE_PATH HAMSTER_INSTALLED_ASSETS /prefix/${HAMSTER_GAME_BINDIR} /prefix/${HAMSTER_DATADIR})
target_compile_definitions(hamster PRIVATE HAMSTER_INSTALLED_ASSETS="${HAMSTER_INSTALLED_ASSETS}")

install(TARGETS hamster hamster-reminder RUNTIME DESTINATION ${HAMSTER_GAME_BINDIR} COMPONENT game)
install(TARGETS notice-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
# A stripped install (the packages') also drops the compiler's notes, as Debian's own strip does.
foreach(pair "game;${HAMSTER_GAME_BINDIR};hamster;hamster-reminder" "server;${CMAKE_INSTALL_BINDIR};notice-server")
  list(POP_FRONT pair component dir)
  foreach(program ${pair})
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment --remove-section=.note
                        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/${program} COMMAND_ERROR_IS_FATAL ANY)
      endif()" COMPONENT ${component})
  endforeach()
endforeach()
# The build's own assets: the copied sprites, the synthesised sounds, the recoloured kinds and
# the baked pictures.
install(DIRECTORY ${ASSET_DIR}/ DESTINATION ${HAMSTER_DATADIR} COMPONENT game)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# Release notes as XML list items and as changelog lines.
set(HAMSTER_RELEASE_NOTES_XML "")
set(HAMSTER_RELEASE_NOTES_CHANGELOG "")
foreach(note ${HAMSTER_RELEASE_NOTES})
  string(APPEND HAMSTER_RELEASE_NOTES_XML "          <li>${note}</li>\n")
  string(APPEND HAMSTER_RELEASE_NOTES_CHANGELOG "  * ${note}.\n")
endforeach()
execute_process(COMMAND date -u -R -d "${HAMSTER_RELEASE_DATE} 00:00:00 UTC"
                OUTPUT_VARIABLE HAMSTER_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

# The desktop entry and the unit name their programs by installed path, so they are finished when
# the prefix is known: @INSTALLED_PREFIX@ is left for the install step to fill in.
function(hamster_install_configured template name destination component)
  set(INSTALLED_PREFIX "@INSTALLED_PREFIX@")
  configure_file(${template} ${PACKAGING_OUT}/${name}.in @ONLY)
  install(CODE "set(INSTALLED_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    configure_file(${PACKAGING_OUT}/${name}.in ${PACKAGING_OUT}/${name} @ONLY)" COMPONENT ${component})
  install(FILES ${PACKAGING_OUT}/${name} DESTINATION ${destination} COMPONENT ${component})
endfunction()
hamster_install_configured(${PACKAGING_DIR}/hamster.desktop.in ${HAMSTER_APP_ID}.desktop
                           ${CMAKE_INSTALL_DATADIR}/applications game)
hamster_install_configured(${PACKAGING_DIR}/notice-server.service.in notice-server.service lib/systemd/system server)
configure_file(${PACKAGING_DIR}/hamster.metainfo.xml.in ${PACKAGING_OUT}/${HAMSTER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PACKAGING_OUT}/${HAMSTER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
set(COMPONENT_OF_hamster game)
set(COMPONENT_OF_hamster-notice-server server)
# Lintian's notes on the packages that are wrong for them, each with its reason.
foreach(package hamster hamster-notice-server)
  install(FILES ${PACKAGING_DIR}/debian/${package}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} COMPONENT ${COMPONENT_OF_${package}})
endforeach()

# The icon: the SVG, and PNGs rendered from it for menus that want a fixed size.
set(ICON_SVG ${PACKAGING_DIR}/hamster.svg)
install(FILES ${ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${HAMSTER_APP_ID}.svg COMPONENT game)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICON_PNGS)
foreach(size 16 24 32 48 64 128 256 512)
  set(png ${PACKAGING_OUT}/icons/${size}/${HAMSTER_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons/${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${ICON_SVG}
    DEPENDS ${ICON_SVG}
    VERBATIM)
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT game)
endforeach()

# Manual pages and changelogs, compressed as Debian wants them (gzip -n: no name or time inside,
# so the same sources give the same package).
set(GZIPPED)
function(hamster_gzip in out)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND gzip -9 -n -c ${in} > ${out}
    DEPENDS ${in}
    VERBATIM)
  set(GZIPPED ${GZIPPED} ${out} PARENT_SCOPE)
endfunction()
foreach(page hamster.6 hamster-reminder.6 notice-server.1)
  string(REGEX MATCH "[0-9]$" section ${page})
  hamster_gzip(${PACKAGING_DIR}/man/${page} ${PACKAGING_OUT}/man/${page}.gz)
  set(component game)
  if(page MATCHES "^notice-server")
    set(component server)
  endif()
  install(FILES ${PACKAGING_OUT}/man/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endforeach()

# Each package's documentation folder: copyright, changelog, and the server's example settings.
foreach(pair "game;hamster" "server;hamster-notice-server")
  list(GET pair 0 component)
  list(GET pair 1 package)
  set(HAMSTER_PACKAGE ${package})
  configure_file(${PACKAGING_DIR}/changelog.in ${PACKAGING_OUT}/${package}/changelog @ONLY)
  hamster_gzip(${PACKAGING_OUT}/${package}/changelog ${PACKAGING_OUT}/${package}/changelog.gz)
  install(FILES ${PACKAGING_DIR}/copyright ${PACKAGING_OUT}/${package}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()
install(FILES ${PACKAGING_DIR}/notice-server.default DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/hamster-notice-server/examples
        COMPONENT server)

add_custom_target(hamster_packaging_files ALL DEPENDS ${ICON_PNGS} ${GZIPPED})
