# SPDX-License-Identifier: GPL-3.0-or-later
# velmora_install_gzipped(FILE DESTINATION FOR TARGET): installs FILE (beside the calling
# CMakeLists.txt) as FILE.gz in DESTINATION, compressed as Debian ships manual pages and
# changelogs. -9n leaves out name and time, so the same file gives the same bytes in every
# package. TARGET is the program it belongs to: building only that program (as
# scripts/package.sh does) still makes the compressed file the install takes.
function(velmora_install_gzipped file destination for target)
  get_filename_component(name ${file} NAME)
  set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gzipped}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${gzipped}
    DEPENDS ${file} VERBATIM)
  add_custom_target(gzip-${name} ALL DEPENDS ${gzipped})
  add_dependencies(${target} gzip-${name})
  install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
