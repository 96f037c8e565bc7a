# Run by CPack before it makes the package (CPACK_PRE_BUILD_SCRIPTS): adds to the package's
# Depends the Debian packages of the shared libraries that the staged programs and engine link,
# as dpkg-shlibdeps finds them. Needs dpkg-dev.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps REQUIRED)
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files)
foreach(f IN LISTS staged)
  if(NOT IS_SYMLINK "${f}")
    file(READ "${f}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${f}")
    endif()
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "deb_depends: no programs in ${CPACK_TEMPORARY_DIRECTORY}")
endif()

# dpkg-shlibdeps reads debian/control in its working folder: an empty one, outside the tree
# being packaged.
set(work "${CPACK_TEMPORARY_DIRECTORY}.shlibdeps")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND ${DPKG_SHLIBDEPS} --ignore-missing-info -O ${elf_files}
  WORKING_DIRECTORY "${work}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE "${work}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "deb_depends: dpkg-shlibdeps failed (${rc}):\n${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
message(STATUS "deb_depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
