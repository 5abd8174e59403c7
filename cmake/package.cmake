# The package, included last by the top CMakeLists.txt. Elsewhere than on
# Windows it is a Debian package that holds what is installed: the editor, its
# manual page and the licence as its copyright file. Its dependencies are read
# off the libraries the binary links, by dpkg-shlibdeps (Debian package
# dpkg-dev). For Windows it is the zip that cmake/windows.cmake fills.

if(NOT WIN32)
  include(GNUInstallDirs)
  install(TARGETS faithedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # As a Debian package holds them: the compiler's notes stripped off the
  # binary, the manual page and the changelog compressed, without the time
  # of the build, so that two builds give the same bytes.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/faithedit\" COMMAND_ERROR_IS_FATAL ANY)")
  find_program(FAITHEDIT_GZIP gzip REQUIRED)
  foreach(text faithedit.1 packaging/changelog)
    get_filename_component(name ${text} NAME)
    add_custom_command(OUTPUT ${name}.gz
      COMMAND ${FAITHEDIT_GZIP} -9 -n -c ${CMAKE_CURRENT_SOURCE_DIR}/${text} > ${name}.gz
      DEPENDS ${text} VERBATIM)
  endforeach()
  add_custom_target(faithedit_compressed_docs ALL DEPENDS faithedit.1.gz changelog.gz)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/faithedit.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_VENDOR "the faithedit authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven save-game editor in an 80x25 text screen")
set(CPACK_PACKAGE_DESCRIPTION "faithedit edits the save files of a turn-based fantasy strategy game of
eight faiths in a full-screen, DOS-style text interface: it reveals the map
and changes cities, resources, named characters and the artifacts they carry.
Only the bytes of a confirmed edit are written, after a backup copy of the
save and under a rollback journal.")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_CURRENT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the faithedit authors <authors@faithedit.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
