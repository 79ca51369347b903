# Debian packages the library calls; each is added when the code that needs it lands.
# CUPS: the spooler transport and its queue list. Debian's libcups2-dev ships no
# pkg-config file, so CMake's own finder is used.
find_package(Cups REQUIRED)
target_link_libraries(quillomat_core PUBLIC Cups::Cups)
