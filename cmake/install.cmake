# What `cmake --install` puts where, and the packages CPack makes of it: a Debian package from
# the Linux build, a zip from the Windows build.
include(GNUInstallDirs)

# The README stands above docs/, as in the source tree, so every link between the documents
# resolves where they are installed (tools/doc-links-check.sh checks it in the package suite).
# The whole folder goes: what the documents link to is there (pictures included).
if(WIN32)
  # The zip is unpacked into one folder: the programs and the README side by side, the other
  # documents in docs/.
  install(TARGETS compattatore compattatore-console RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
  install(DIRECTORY docs/ DESTINATION docs)
else()
  install(TARGETS compattatore RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
  install(FILES completions/compattatore.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME compattatore)
  install(FILES completions/_compattatore
          DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

  # What Debian wants beside every package: the copyright and licences, the changelog
  # (compressed), and a manual page for the program (written from its own help).
  find_program(GZIP gzip REQUIRED)
  set(changelog ${PROJECT_BINARY_DIR}/packaging/changelog)
  add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${changelog}
    COMMAND ${GZIP} -9nf ${changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/debian/changelog
    VERBATIM)
  add_custom_target(compattatore_changelog ALL DEPENDS ${changelog}.gz)
  install(FILES packaging/debian/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Sanitized and fuzzing builds are never packaged, so they run no instrumented program for it.
  find_program(HELP2MAN help2man)
  if(HELP2MAN AND NOT (COMPATTATORE_SANITIZE OR COMPATTATORE_FUZZ))
    set(manual_page ${PROJECT_BINARY_DIR}/packaging/compattatore.1.gz)
    add_custom_command(
      OUTPUT ${manual_page}
      COMMAND ${CMAKE_COMMAND} -DHELP2MAN=${HELP2MAN} -DGZIP=${GZIP}
              -DPROGRAM=$<TARGET_FILE:compattatore>
              -DINCLUDE=${PROJECT_SOURCE_DIR}/packaging/compattatore.h2m
              -DNAME=${PROJECT_DESCRIPTION} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
              -DOUTPUT=${manual_page} -P ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
      DEPENDS compattatore ${PROJECT_SOURCE_DIR}/packaging/compattatore.h2m
              ${PROJECT_SOURCE_DIR}/cmake/manual_page.cmake
              ${PROJECT_SOURCE_DIR}/cmake/source_date_epoch.cmake
      COMMENT "Writing the manual page from compattatore --help"
      VERBATIM)
    add_custom_target(compattatore_manual ALL DEPENDS ${manual_page})
    install(FILES ${manual_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  elseif(NOT HELP2MAN)
    message(WARNING "help2man not found: the package gets no manual page "
                    "(tools/install-deps.sh help2man installs it)")
  endif()
endif()

# Everything the packages take from the build, for scripts that build only what they pack.
add_custom_target(package_files)
if(WIN32)
  add_dependencies(package_files compattatore compattatore-console)
else()
  add_dependencies(package_files compattatore compattatore_changelog)
  if(TARGET compattatore_manual)
    add_dependencies(package_files compattatore_manual)
  endif()
endif()

set(CPACK_PACKAGE_NAME compattatore)
set(CPACK_PACKAGE_VENDOR "compattatore")
# The same contact signs packaging/debian/changelog; the package suite compares the two.
set(CPACK_PACKAGE_CONTACT "compattatore developers <compattatore@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
# Sets SOURCE_DATE_EPOCH from the last commit at packing time, for byte-identical packages.
set(CPACK_COMPATTATORE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project_config.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A compiler of scenario files for authors, not a game: Debian's games section is for
  # programs in /usr/games.
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  # The libraries it needs (libc, libstdc++, libgcc) are read from the program itself.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The summary above is the synopsis line; this is the rest, in lines of at most 80 columns.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "Compiles the line and train descriptions of a scenario into the simulator's\nbinary files, and gives authors commands to check, compile, inspect, plot and\nview their own, and a language server for their editors.")
endif()
include(CPack)
