# The redo copies of record files carry a CRC-32 of zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(platform PUBLIC ZLIB::ZLIB)
# Passwords go to the desktop's secret service through libsecret; its headers (and GLib's)
# are seen by platform/io/SecretStore.cpp alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVELIN_SECRET REQUIRED libsecret-1)
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/io/SecretStore.cpp APPEND PROPERTY
             INCLUDE_DIRECTORIES ${TAVELIN_SECRET_INCLUDE_DIRS})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/io/SecretStore.cpp APPEND PROPERTY
             COMPILE_OPTIONS ${TAVELIN_SECRET_CFLAGS_OTHER})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/io/SecretStore.cpp PROPERTY
             SKIP_PRECOMPILE_HEADERS ON)
target_link_libraries(platform PUBLIC ${TAVELIN_SECRET_LINK_LIBRARIES})
