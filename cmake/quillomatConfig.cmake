# find_package(quillomat): the imported target quillomat::quillomat (libquillomat.so
# and the directory of quillomat.h).
include(${CMAKE_CURRENT_LIST_DIR}/quillomatTargets.cmake)
