# HTTP goes through libcurl.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVELIN_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(platform PUBLIC PkgConfig::TAVELIN_CURL)
