# Run by CPack over the staged package tree, before the .deb is made (CPACK_PRE_BUILD_SCRIPTS):
# strips the ELF files as Debian's own packages are stripped and adds the libraries they
# need to Depends (dpkg-shlibdeps).
#
# CPack's own stripping and dependency scan are off: its stripping leaves the .comment and
# .note sections, and its scan, on finding the engine's modules under usr/lib, adds ldconfig
# calls to postinst and postrm that these private modules do not need.
set(root "${CPACK_TEMPORARY_DIRECTORY}")
find_program(STRIP_PROGRAM strip REQUIRED)
find_program(SHLIBDEPS_PROGRAM dpkg-shlibdeps REQUIRED)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${root}" "${root}/*")
set(elf_files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${root}/${file}")
    continue()
  endif()
  file(READ "${root}/${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  # The modules (*.so) also lose the symbols no one links against, as dh_strip does.
  set(flags --remove-section=.comment --remove-section=.note)
  if(file MATCHES "\\.so$")
    list(APPEND flags --strip-unneeded)
  endif()
  execute_process(COMMAND ${STRIP_PROGRAM} ${flags} "${root}/${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "strip failed on ${file}")
  endif()
  list(APPEND elf_files "${file}")
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "no ELF files in the package")
endif()

# dpkg-shlibdeps wants a debian/control beside it; a package without one is enough.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(MAKE_DIRECTORY "${work}/debian")
file(WRITE "${work}/debian/control" "")
set(arguments)
foreach(file IN LISTS elf_files)
  list(APPEND arguments "-e${root}/${file}")
endforeach()
execute_process(COMMAND ${SHLIBDEPS_PROGRAM} -O ${arguments}
  WORKING_DIRECTORY "${work}" OUTPUT_VARIABLE substvars RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed: ${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
