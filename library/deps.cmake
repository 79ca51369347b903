# Debian packages the library calls; each is added when the code that needs it lands.
# CUPS: the spooler transport and its queue list. Debian's libcups2-dev ships no
# pkg-config file, so CMake's own finder is used.
find_package(Cups REQUIRED)
target_link_libraries(quillomat_core PUBLIC Cups::Cups)

# Imaging: stb_image (Debian's shared libstb carries the implementation, so no
# STB_IMAGE_IMPLEMENTATION here) and JBIG-KIT's T.85 coder, linked dynamically
# because Debian's static libjbig.a has no jbg85_* functions.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_path(JBIG85_INCLUDE_DIR jbig85.h REQUIRED)
find_library(JBIG_SHARED_LIBRARY NAMES libjbig.so jbig REQUIRED)
target_link_libraries(quillomat_core PUBLIC PkgConfig::STB ${JBIG_SHARED_LIBRARY})
target_include_directories(quillomat_core PRIVATE ${JBIG85_INCLUDE_DIR})
# zlib: a PNG's data inflated once through a small window before stb_image decodes it.
find_package(ZLIB REQUIRED)
target_link_libraries(quillomat_core PUBLIC ZLIB::ZLIB)
# Picture results are bit-exact: no fused multiply-add, no fast-math.
file(GLOB IMAGING_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/imaging/*.cpp)
set_source_files_properties(${IMAGING_SOURCES} PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")

# libqrencode: QR symbols for the QR pictures of the imaging code.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(quillomat_core PUBLIC PkgConfig::QRENCODE)
