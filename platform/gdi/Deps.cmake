# Device contexts render files with cairo and pango.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TAVELIN_GDI REQUIRED IMPORTED_TARGET cairo cairo-pdf pangocairo pango)
target_link_libraries(platform PUBLIC PkgConfig::TAVELIN_GDI)
