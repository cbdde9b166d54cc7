# The functions the clock runs from its start through its idle seconds (the list is made by
# scripts/resident-order) go side by side at the front of its code. The kernel maps a program's
# pages in blocks around each one touched, so with these spread among the dialogs and controls
# nearly all of the program stayed resident; placed together, what an idle clock keeps is
# mostly the code it runs. Functions the list misses stay where they were: a stale list costs
# memory, never behaviour.
set(HOROVANE_RESIDENT_LIST ${CMAKE_SOURCE_DIR}/cmake/resident-functions.txt)
set(HOROVANE_RESIDENT_SCRIPT ${CMAKE_BINARY_DIR}/resident.ld)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HOROVANE_RESIDENT_LIST})
file(STRINGS ${HOROVANE_RESIDENT_LIST} resident_functions)
set(resident_sections "")
foreach(function IN LISTS resident_functions)
  # The function, its clones (name.isra.0 ...), and where the compiler put start-up code.
  string(APPEND resident_sections
    "    *(.text.${function} .text.${function}.* .text.startup.${function} .text.hot.${function})\n")
endforeach()
# The C run-time's start and every static constructor run at each start too.
file(CONFIGURE OUTPUT ${HOROVANE_RESIDENT_SCRIPT} @ONLY CONTENT
  "SECTIONS\n{\n  .text.resident :\n  {\n    *crt1.o(.text)\n    *crtbeginS.o(.text)\n    *(.text.startup .text.startup.*)\n${resident_sections}  }\n}\nINSERT BEFORE .text;\n")
target_link_options(horovane PRIVATE "LINKER:-T,${HOROVANE_RESIDENT_SCRIPT}")
set_property(TARGET horovane APPEND PROPERTY LINK_DEPENDS ${HOROVANE_RESIDENT_SCRIPT})
