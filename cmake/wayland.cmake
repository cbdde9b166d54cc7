# The Wayland host's protocol code, generated at build time from the system's protocol files
# (the core protocol comes with libwayland-client itself).
pkg_check_modules(WAYLAND REQUIRED IMPORTED_TARGET wayland-client wayland-cursor)
pkg_get_variable(WAYLAND_SCANNER wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
if(NOT WAYLAND_SCANNER OR NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-scanner and wayland-protocols are needed (libwayland-bin, wayland-protocols)")
endif()

set(HOROVANE_WAYLAND_GENERATED ${CMAKE_BINARY_DIR}/wayland)
set(HOROVANE_WAYLAND_PROTOCOL_SOURCES "")

# One protocol: its client header (wayland/NAME-client-protocol.h) and its interface tables.
function(horovane_wayland_protocol xml)
  get_filename_component(name ${xml} NAME_WE)
  set(header ${HOROVANE_WAYLAND_GENERATED}/${name}-client-protocol.h)
  set(code ${HOROVANE_WAYLAND_GENERATED}/${name}-protocol.c)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HOROVANE_WAYLAND_GENERATED}
    COMMAND ${WAYLAND_SCANNER} client-header ${WAYLAND_PROTOCOLS_DIR}/${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${WAYLAND_PROTOCOLS_DIR}/${xml} ${code}
    DEPENDS ${WAYLAND_PROTOCOLS_DIR}/${xml}
    VERBATIM)
  set(HOROVANE_WAYLAND_PROTOCOL_SOURCES ${HOROVANE_WAYLAND_PROTOCOL_SOURCES} ${header} ${code} PARENT_SCOPE)
endfunction()

horovane_wayland_protocol(stable/xdg-shell/xdg-shell.xml)
horovane_wayland_protocol(stable/viewporter/viewporter.xml)
horovane_wayland_protocol(staging/fractional-scale/fractional-scale-v1.xml)
horovane_wayland_protocol(staging/xdg-activation/xdg-activation-v1.xml)
horovane_wayland_protocol(unstable/text-input/text-input-unstable-v3.xml)

add_library(horovane_wayland_protocols STATIC ${HOROVANE_WAYLAND_PROTOCOL_SOURCES})
target_include_directories(horovane_wayland_protocols PUBLIC ${HOROVANE_WAYLAND_GENERATED})
target_link_libraries(horovane_wayland_protocols PUBLIC PkgConfig::WAYLAND)
