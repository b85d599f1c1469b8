# The socket speaks TLS for STARTTLS through OpenSSL.
find_package(OpenSSL REQUIRED)
target_link_libraries(platform PUBLIC OpenSSL::SSL OpenSSL::Crypto)
