# What `cmake --install` lays down. No installed file names the prefix, so the tree can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS vora EXPORT vora INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vora.h TYPE INCLUDE)

# find_package(vora)
set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/vora)
install(EXPORT vora NAMESPACE vora:: FILE voraConfig.cmake DESTINATION ${package_folder})
write_basic_package_version_file(voraConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/voraConfigVersion.cmake DESTINATION ${package_folder})

# pkg-config vora
file(RELATIVE_PATH headers_from_libdir ${CMAKE_INSTALL_FULL_LIBDIR} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/vora.pc.in vora.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vora.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
