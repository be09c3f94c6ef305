# Debian packages of the install components: "hamster" (the game) and "hamster-notice-server".
# cpack -G DEB in the build folder writes both; the version is project()'s.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hamster)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "${HAMSTER_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${HAMSTER_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HAMSTER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HAMSTER_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders the packages create are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
   OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME hamster)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The Japanese texts need a font with Japanese glyphs; links open in the desktop's browser.
# libcurl, SDL_image and harfbuzz-subset are loaded at run time (the first https request, the
# first picture to rasterise, the first light copy of a font), so the package's library scan
# cannot see them.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS
    "fonts-noto-cjk | fonts-japanese-gothic, libcurl4 (>= 7.85.0), libsdl2-image-2.0-0 (>= 2.6.0), libharfbuzz-subset0 (>= 6.0.0)")
set(CPACK_DEBIAN_GAME_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_COMPONENT_GAME_DESCRIPTION "virtual pet: raise a hamster in its cage
A single-screen virtual-pet game. The pet grows, gets hungry and dirties its
water by the wall clock, whether the game runs or not: drop food, change the
water, call it over, name it, choose its kind and share a picture of the cage.
Reminders to feed and clean come through the desktop's notifications while
the game is closed. Texts are in Japanese or English.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME hamster-notice-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "init-system-helpers (>= 1.54~)")
set(CPACK_COMPONENT_SERVER_DESCRIPTION "notice server of the hamster game
Serves the game's notices, ad-type configuration, house-ad pictures and
transfer codes over HTTP, with an administration command line. The store is
an SQLite file or a PostgreSQL database. The package runs it as the systemd
service notice-server.service under a user of its own.")
set(SERVER_SCRIPTS ${CMAKE_SOURCE_DIR}/packaging/debian/hamster-notice-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA ${SERVER_SCRIPTS}/postinst ${SERVER_SCRIPTS}/prerm ${SERVER_SCRIPTS}/postrm)

include(CPack)
