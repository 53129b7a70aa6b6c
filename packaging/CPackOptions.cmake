# Per-generator settings, read by cpack for each package it makes.
if(CPACK_GENERATOR STREQUAL "TGZ")
  # Unpacked into a prefix as it is: bin/, share/man/man1/, share/doc/.
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
