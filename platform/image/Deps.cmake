# Pictures: JPEG, PNG and GIF through their reference libraries; BMP is read by our own code.
find_package(PkgConfig REQUIRED)
find_package(JPEG REQUIRED)
pkg_check_modules(TAVELIN_PNG REQUIRED IMPORTED_TARGET libpng)
find_library(TAVELIN_GIF_LIBRARY gif REQUIRED)
target_link_libraries(platform PUBLIC JPEG::JPEG PkgConfig::TAVELIN_PNG ${TAVELIN_GIF_LIBRARY})
