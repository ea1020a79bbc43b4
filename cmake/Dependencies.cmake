# Third-party libraries, all from Debian packages installed by tools/setup.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
# The optional fallback to the system's fonts for glyphs the game's fonts lack.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

add_library(vantaro_deps INTERFACE)
target_link_libraries(vantaro_deps INTERFACE
  nlohmann_json::nlohmann_json CURL::libcurl OpenSSL::SSL OpenSSL::Crypto Boost::boost
  PkgConfig::SDL2 PkgConfig::FONTCONFIG Threads::Threads)
# Boost.Asio without deprecated interfaces keeps the websocket code on the current API.
target_compile_definitions(vantaro_deps INTERFACE BOOST_ASIO_NO_DEPRECATED)
