# Debian's hardening for every optimised build without the sanitizers: the compiler and
# linker flags dpkg-buildflags gives with all hardening on (stack protector, fortified
# functions, read-only relocations bound at start, stack clash protection), without its -g
# and -O (the build type chooses those), and position-independent executables. Its file
# prefix map makes the binaries name their sources relative to the source tree, as a
# reproducible package needs; the build tree, inside it or not, is mapped the same way.
option(HOROVANE_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
if(HOROVANE_HARDENING AND NOT HOROVANE_SANITIZE AND NOT HOROVANE_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  find_program(HOROVANE_DPKG_BUILDFLAGS dpkg-buildflags)
  if(HOROVANE_DPKG_BUILDFLAGS)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${HOROVANE_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(FILTER flags EXCLUDE REGEX "^-g$|^-O[0-9sgz]?$")
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flags})
      else()
        add_compile_options(${flags})
      endif()
    endforeach()
    add_compile_options(-ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
  else()
    message(STATUS "dpkg-buildflags (dpkg-dev) is missing: the build is not hardened")
  endif()
endif()
