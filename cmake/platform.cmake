# The Windows-3.1-like runtime, one target a part as platform/layers.txt lists them: a
# folder's sources (platform/NAME/*.cpp) or a name at the platform's top (platform/NAME.cpp),
# linked PRIVATE to the parts it builds on. A part with no sources is headers only.
set(HOROVANE_PLATFORM_LAYERS ${CMAKE_SOURCE_DIR}/platform/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HOROVANE_PLATFORM_LAYERS})
file(STRINGS ${HOROVANE_PLATFORM_LAYERS} platform_layer_lines REGEX "^[a-z0-9_]+:")
set(platform_libraries "")
set(platform_headers_only "")
set(platform_placed "")
foreach(line IN LISTS platform_layer_lines)
  string(REGEX MATCH "^([a-z0-9_]+):(.*)$" matched "${line}")
  set(part ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" uses)
  string(REGEX REPLACE "[ \t]+" ";" uses "${uses}")
  list(TRANSFORM uses PREPEND horovane_)
  file(GLOB part_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/platform/${part}.cpp ${CMAKE_SOURCE_DIR}/platform/${part}/*.cpp)
  list(APPEND platform_placed ${part_sources})
  # The Wayland host's own files make its module (cmake/wayland_host.cmake).
  if(part_sources AND HOROVANE_WAYLAND_HOST_SOURCES)
    list(REMOVE_ITEM part_sources ${HOROVANE_WAYLAND_HOST_SOURCES})
  endif()
  if(part_sources)
    add_library(horovane_${part} STATIC ${part_sources})
    target_include_directories(horovane_${part} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(horovane_${part} PRIVATE ${uses})
    list(APPEND platform_libraries horovane_${part})
  else()
    add_library(horovane_${part} INTERFACE)
    target_include_directories(horovane_${part} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(horovane_${part} INTERFACE ${uses})
    list(APPEND platform_headers_only horovane_${part})
  endif()
endforeach()

# A source in a folder the list does not name would silently stay out of every build.
file(GLOB_RECURSE platform_all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/*.cpp)
list(REMOVE_ITEM platform_all ${platform_placed})
if(platform_all)
  message(FATAL_ERROR "platform sources in no part of platform/layers.txt: ${platform_all}")
endif()

# What each part needs of the system.
target_link_libraries(horovane_gdi PRIVATE PkgConfig::FREETYPE PkgConfig::FONTCONFIG
  Threads::Threads ${CMAKE_DL_LIBS})
target_include_directories(horovane_host PRIVATE ${IMDKIT_INCLUDE_DIRS} ${XCB_ON_DEMAND_INCLUDE_DIRS})
target_link_libraries(horovane_host PRIVATE PkgConfig::XCB PkgConfig::PNG
  Threads::Threads ${CMAKE_DL_LIBS})
target_link_libraries(horovane_kernel PRIVATE Threads::Threads)

# The whole platform, for the program and its tests. The parts below the runtime reach their
# state through accessors the runtime defines, so the linker searches the parts as a group.
string(REPLACE ";" "," platform_group "${platform_libraries}")
add_library(horovane_platform INTERFACE)
target_include_directories(horovane_platform INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(horovane_platform INTERFACE "$<LINK_GROUP:RESCAN,${platform_group}>"
  ${platform_headers_only})
