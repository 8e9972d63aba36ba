# Where `cmake --install` puts Listcraft: the standard layout of GNUInstallDirs on POSIX
# (bin/listcraft, share/listcraft/sample.ini, share/man/man1, share/doc/listcraft, the shell
# completions), where the program finds its shipped files in ../share/listcraft beside its own
# path; on Windows everything beside the program, where the module looks for them.
include(GNUInstallDirs)

if(WIN32)
  set(LISTCRAFT_INSTALL_DATADIR ${CMAKE_INSTALL_BINDIR})
else()
  set(LISTCRAFT_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/listcraft)
endif()

# listcraft_install_program(TARGET [COMPONENT NAME]): installs the program TARGET into bin/,
# stripped of its symbols when the build is a release build (the package ships it so). The
# component is the Debian package's (cmake/package.cmake): gtk for the GTK dialog
# listcraft-dialog, listcraft for every other program, unless COMPONENT names one.
function(listcraft_install_program target)
  cmake_parse_arguments(arg "" "COMPONENT" "" ${ARGN})
  if(NOT arg_COMPONENT AND target STREQUAL "listcraft-dialog")
    set(arg_COMPONENT gtk)
  elseif(NOT arg_COMPONENT)
    set(arg_COMPONENT listcraft)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${arg_COMPONENT})
  if(NOT WIN32 AND CMAKE_STRIP)
    set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
    install(CODE "if(CMAKE_INSTALL_CONFIG_NAME STREQUAL \"Release\")
                    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all --remove-section=.comment
                                            \"${installed}\"
                                    COMMAND_ERROR_IS_FATAL ANY)
                  endif()"
            COMPONENT ${arg_COMPONENT})
  endif()
endfunction()
