# Debian packages of the game and of the records server, made by CPack from the release build
# (scripts/package). Two components, one package each:
#   game     -> quorvane                 (/usr/games, /usr/lib/quorvane, /usr/share/games/quorvane)
#   server   -> quorvane-records-server  (/usr/sbin, the systemd unit, /etc/quorvane-records-server)

set(QUORVANE_HOMEPAGE "https://quorvane.example/" CACHE STRING
  "The project's web address, named by the packages; the AppStream screenshots are under its screenshots/")
set(QUORVANE_PACKAGE_MAINTAINER "Quorvane maintainers <maintainers@quorvane.example>" CACHE STRING
  "Maintainer field of the Debian packages")
# The date of this version's release, for the AppStream metadata and the man pages.
set(QUORVANE_RELEASE_DATE "2027-01-02")

set(QUORVANE_INSTALL_GAME_BINDIR games)
set(QUORVANE_INSTALL_MODULEDIR lib/quorvane)
set(QUORVANE_INSTALL_GAME_DATADIR share/games/quorvane)
set(QUORVANE_INSTALL_SERVER_DATADIR share/quorvane-records-server)

# The installed programs find their files relative to themselves, so an unpacked package runs where it
# lies and the installed game needs no setting to find its assets.
file(RELATIVE_PATH game_assets_from_binary "/usr/${QUORVANE_INSTALL_GAME_BINDIR}" "/usr/${QUORVANE_INSTALL_GAME_DATADIR}")
file(RELATIVE_PATH module_from_binary "/usr/${QUORVANE_INSTALL_GAME_BINDIR}" "/usr/${QUORVANE_INSTALL_MODULEDIR}")
file(RELATIVE_PATH server_assets_from_binary "/usr/sbin" "/usr/${QUORVANE_INSTALL_SERVER_DATADIR}")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/platform/services/Paths.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS QUORVANE_INSTALLED_ASSETS="${game_assets_from_binary}")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/platform/desktop/DesktopModule.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS QUORVANE_INSTALLED_MODULE_DIR="${module_from_binary}")
target_compile_definitions(quorvane-records-server PRIVATE QUORVANE_INSTALLED_SERVER_ASSETS="${server_assets_from_binary}")

set(packaging_source "${CMAKE_SOURCE_DIR}/packaging")
set(packaging_build "${CMAKE_BINARY_DIR}/packaging")

# ---- Files made at build time ------------------------------------------------------------------------
# Debian compresses manual pages and changelogs with gzip -9n (no name or time stamp: reproducible).
set(package_files "")
function(quorvane_gzip input output)
  add_custom_command(OUTPUT "${output}" COMMAND gzip -9nc "${input}" > "${output}" DEPENDS "${input}" VERBATIM)
  set(package_files ${package_files} "${output}" PARENT_SCOPE)
endfunction()
foreach(page game/quorvane.6 records-server/quorvane-records-server.8 records-server/quorvane-records-load.1)
  get_filename_component(page_name "${page}" NAME)
  configure_file("${packaging_source}/${page}" "${packaging_build}/${page_name}" @ONLY)
  quorvane_gzip("${packaging_build}/${page_name}" "${packaging_build}/${page_name}.gz")
endforeach()
quorvane_gzip("${packaging_source}/changelog" "${packaging_build}/changelog.gz")
configure_file("${packaging_source}/game/com.quorvane.game.metainfo.xml.in"
  "${packaging_build}/com.quorvane.game.metainfo.xml" @ONLY)

# The menu icon in the hicolor sizes, painted by the art tool.
set(icon_outputs "")
foreach(size IN ITEMS 16 22 24 32 48 64 128 256 512)
  list(APPEND icon_outputs "${packaging_build}/icons/${size}x${size}/apps/quorvane.png")
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND quorvane-art --icons "${packaging_build}/icons" > /dev/null
  DEPENDS quorvane-art VERBATIM)
list(APPEND package_files ${icon_outputs})
add_custom_target(quorvane_package_files ALL DEPENDS ${package_files})

# The records server's own defaults: only the development salt of the game's settings, which the
# installed service refuses, so that an operator who has not set a salt is told so.
file(READ "${CMAKE_SOURCE_DIR}/assets/settings.json" shipped_settings)
string(JSON development_salt GET "${shipped_settings}" SignatureSalt)
file(CONFIGURE OUTPUT "${packaging_build}/server-settings.json"
  CONTENT "{\n  \"SignatureSalt\": \"${development_salt}\"\n}\n")

# The README's records server section (PostgreSQL, several servers behind a load balancer), as an
# operator of the installed package reads it: the commands without the build folder.
file(READ "${CMAKE_SOURCE_DIR}/README.md" readme)
string(FIND "${readme}" "## Records server" section_start)
string(SUBSTRING "${readme}" ${section_start} -1 section)
string(FIND "${section}" "\n## " section_end)
string(SUBSTRING "${section}" 0 ${section_end} section)
string(REGEX REPLACE "\n    cmake --preset[^\n]*" "" section "${section}")
string(REPLACE "build/release/" "" section "${section}")
file(CONFIGURE OUTPUT "${packaging_build}/records-server-README.md" CONTENT "# Quorvane records server\n\n${section}\n")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/README.md"
  "${CMAKE_SOURCE_DIR}/assets/settings.json")

# ---- The game -------------------------------------------------------------------------------------------
install(TARGETS quorvane RUNTIME DESTINATION ${QUORVANE_INSTALL_GAME_BINDIR} COMPONENT game)
install(TARGETS quorvane-desktop LIBRARY DESTINATION ${QUORVANE_INSTALL_MODULEDIR} COMPONENT game)
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${QUORVANE_INSTALL_GAME_DATADIR} COMPONENT game)
install(DIRECTORY "${packaging_build}/icons/" DESTINATION share/icons/hicolor COMPONENT game)
install(FILES "${packaging_source}/game/com.quorvane.game.desktop" DESTINATION share/applications COMPONENT game)
install(FILES "${packaging_build}/com.quorvane.game.metainfo.xml" DESTINATION share/metainfo COMPONENT game)
install(FILES "${packaging_build}/quorvane.6.gz" DESTINATION share/man/man6 COMPONENT game)
install(FILES "${packaging_build}/changelog.gz" "${packaging_source}/copyright" DESTINATION share/doc/quorvane
  COMPONENT game)

# ---- The records server -----------------------------------------------------------------------------
install(TARGETS quorvane-records-server RUNTIME DESTINATION sbin COMPONENT server)
install(TARGETS quorvane-records-load RUNTIME DESTINATION bin COMPONENT server)
install(FILES "${packaging_build}/server-settings.json" DESTINATION ${QUORVANE_INSTALL_SERVER_DATADIR}
  RENAME settings.json COMPONENT server)
# Holds the salt: root's alone (the service gets it as a systemd credential).
install(FILES "${packaging_source}/records-server/settings.json" DESTINATION /etc/quorvane-records-server
  PERMISSIONS OWNER_READ OWNER_WRITE COMPONENT server)
install(FILES "${packaging_source}/records-server/quorvane-records-server.service" DESTINATION /lib/systemd/system
  COMPONENT server)
install(FILES "${packaging_build}/quorvane-records-server.8.gz" DESTINATION share/man/man8 COMPONENT server)
install(FILES "${packaging_build}/quorvane-records-load.1.gz" DESTINATION share/man/man1 COMPONENT server)
install(FILES "${packaging_build}/changelog.gz" "${packaging_source}/copyright"
  "${packaging_source}/records-server/README.Debian" DESTINATION share/doc/quorvane-records-server COMPONENT server)
install(FILES "${packaging_build}/records-server-README.md" DESTINATION share/doc/quorvane-records-server
  RENAME README.md COMPONENT server)

# ---- CPack --------------------------------------------------------------------------------------------
# cpack installs what scripts/package has built, not the whole tree (benchmarks, tests, tools).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME quorvane)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# Fonts come from the system through fontconfig; the interface's family is DejaVu Sans.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
# CPack indents each line of a description itself.
set(CPACK_DEBIAN_GAME_DESCRIPTION "decision game: rule a state one question a day
Quorvane is a single-player decision game. You rule a state one day at a
time: each day brings one question card with two or more answers, and every
answer moves the state's finance, authority, crime, military and science.
When one of them runs out the reign is over, and the days survived are the
score.
.
Progress is saved as it happens, so a game closed at any moment resumes on
the same card. The best reigns go to an online records table. The game
speaks English, Russian, German, Spanish, French and Brazilian Portuguese.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME quorvane-records-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "init-system-helpers (>= 1.52)")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  "${packaging_source}/records-server/conffiles"
  "${packaging_source}/records-server/postinst"
  "${packaging_source}/records-server/prerm"
  "${packaging_source}/records-server/postrm")
set(CPACK_DEBIAN_SERVER_DESCRIPTION "records table server of the game Quorvane
The server answers the game's records requests over HTTP: it stores each
player's best reign, signed with the game's salt, and returns the table of
the best players, the player's own place, the time, and a public page of the
table per language.
.
Records are kept in SQLite, or in one PostgreSQL database for several
servers behind a load balancer. The package holds a hardened systemd
service, its settings in /etc/quorvane-records-server/ and a load tool.")

include(CPack)

# ---- The packages' test -----------------------------------------------------------------------------
# It makes the release build and both packages, so it runs in the development build only: the
# sanitizer and fuzz builds would only repeat it.
if(QUORVANE_TESTS AND NOT QUORVANE_SANITIZE AND NOT QUORVANE_FUZZ)
  add_test(NAME package.DebianPackages COMMAND "${CMAKE_SOURCE_DIR}/tests/package/check-packages" "${CMAKE_SOURCE_DIR}")
  # The longest test: started first, so the others fill the processors beside it.
  set_tests_properties(package.DebianPackages PROPERTIES LABELS package TIMEOUT 1800 PROCESSORS 4 COST 10000
    ENVIRONMENT "QUORVANE_PACKAGE_JOBS=4")
endif()
