# cmake --install: the shared library with its SONAME links, the header, a
# pkg-config file and a CMake package (imported target quillomat::quillomat) for
# other programs; the settings tool and its desktop entry when it is built.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_target_property(QUILLOMAT_VERSION quillomat VERSION)
set(QUILLOMAT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quillomat)

install(TARGETS quillomat EXPORT quillomatTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/quillomat.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The pkg-config file finds the prefix from its own folder, so it stays right for
# an install-time --prefix and for DESTDIR. A folder given as an absolute path is
# moved by neither and is named as it is.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(QUILLOMAT_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(QUILLOMAT_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
else()
  file(RELATIVE_PATH up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(QUILLOMAT_PC_PREFIX "\${pcfiledir}/${up}")
  set(QUILLOMAT_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
endif()
if(IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QUILLOMAT_PC_INCLUDEDIR "${CMAKE_INSTALL_INCLUDEDIR}")
else()
  set(QUILLOMAT_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillomat.pc.in ${PROJECT_BINARY_DIR}/quillomat.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quillomat.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT quillomatTargets NAMESPACE quillomat:: DESTINATION ${QUILLOMAT_CMAKE_DIR})
# One major version is one SONAME: a caller asking for 1.x gets any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quillomatConfigVersion.cmake
  VERSION ${QUILLOMAT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/quillomatConfig.cmake ${PROJECT_BINARY_DIR}/quillomatConfigVersion.cmake
  DESTINATION ${QUILLOMAT_CMAKE_DIR})

if(TARGET tessellan)
  install(TARGETS tessellan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/tessellan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
