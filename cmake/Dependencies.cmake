# What the library itself is built on. The tests find their own tools.

# Boost is used as headers only. A cross compiler must not see the rest of the host's include folder,
# so every build reaches Boost through a folder that holds nothing else.
find_path(VORA_BOOST_PARENT boost/version.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/boost-headers)
file(CREATE_LINK ${VORA_BOOST_PARENT}/boost ${PROJECT_BINARY_DIR}/boost-headers/boost SYMBOLIC)
add_library(vora_boost INTERFACE)
target_include_directories(vora_boost SYSTEM INTERFACE ${PROJECT_BINARY_DIR}/boost-headers)

if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LIBUSB REQUIRED IMPORTED_TARGET libusb-1.0)
    pkg_check_modules(LIBUDEV REQUIRED IMPORTED_TARGET libudev)
endif()
