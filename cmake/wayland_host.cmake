# The Wayland host as a module the binary opens only when it is chosen (host_module.cpp):
# merely linking libwayland-client, -cursor and libffi costs an X session 150-270 KB resident.
# It takes nothing from the binary but the Host interface; the few host-neutral pieces it
# shares with the X host (the key codes, xkbcommon's keys, scaling, the sound) are built into
# it again. Installed in the program's library folder; in the build tree beside the binary.
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
set(HOROVANE_WAYLAND_MODULE_NAME horovane-wayland.so)
# The architecture's own folder (Debian's private libraries), which also keeps the package
# from calling ldconfig for a module nobody links.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(HOROVANE_MODULE_INSTALL_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/horovane)
else()
  set(HOROVANE_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/horovane)
endif()
file(RELATIVE_PATH HOROVANE_MODULE_DIR_FROM_BIN ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${HOROVANE_MODULE_INSTALL_DIR})
target_compile_definitions(horovane_platform PRIVATE
  HOROVANE_WAYLAND_MODULE="${HOROVANE_WAYLAND_MODULE_NAME}"
  HOROVANE_MODULE_DIR="${HOROVANE_MODULE_DIR_FROM_BIN}")

set(HOROVANE_WAYLAND_SHARED_SOURCES
  ${CMAKE_SOURCE_DIR}/platform/host/key_codes.cpp
  ${CMAKE_SOURCE_DIR}/platform/host/xkb_keys.cpp
  ${CMAKE_SOURCE_DIR}/platform/host/scale.cpp
  ${CMAKE_SOURCE_DIR}/platform/host/system_audio.cpp)
add_library(horovane_wayland MODULE ${HOROVANE_WAYLAND_HOST_SOURCES} ${HOROVANE_WAYLAND_SHARED_SOURCES})
set_target_properties(horovane_wayland PROPERTIES
  PREFIX "" OUTPUT_NAME horovane-wayland
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
target_include_directories(horovane_wayland PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(horovane_wayland PRIVATE horovane_wayland_protocols PkgConfig::XKBCOMMON
  Threads::Threads ${CMAKE_DL_LIBS})
# As the binary: the C++ runtime linked in, none of its symbols exported.
target_link_options(horovane_wayland PRIVATE -Wl,-z,defs)
if(NOT HOROVANE_SANITIZE)
  target_link_options(horovane_wayland PRIVATE -static-libstdc++ -static-libgcc -Wl,--exclude-libs,ALL)
endif()
install(TARGETS horovane_wayland LIBRARY DESTINATION ${HOROVANE_MODULE_INSTALL_DIR})
