# The redo copies of record files carry a CRC-32 of zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(platform PUBLIC ZLIB::ZLIB)
