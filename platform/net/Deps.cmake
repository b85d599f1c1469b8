# The socket speaks TLS for STARTTLS through OpenSSL; HTTP goes through libcurl.
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVELIN_CURL REQUIRED IMPORTED_TARGET libcurl)
target_link_libraries(platform PUBLIC OpenSSL::SSL OpenSSL::Crypto PkgConfig::TAVELIN_CURL)
