# The socket speaks TLS for STARTTLS through OpenSSL; HTTP goes through libcurl, whose
# headers are compiled against and whose library is opened at the first transfer.
find_package(OpenSSL REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVELIN_CURL REQUIRED libcurl)
target_include_directories(platform PRIVATE ${TAVELIN_CURL_INCLUDE_DIRS})
target_link_libraries(platform PUBLIC OpenSSL::SSL OpenSSL::Crypto ${CMAKE_DL_LIBS})
