# The Debian packages, made by `cpack -G DEB` in a release build folder:
#   listcraft_<version>_amd64.deb      the command, its shipped patterns, manual page,
#                                      completions and documentation
#   listcraft-gtk_<version>_amd64.deb  the GTK pattern dialog, where it is built
# Each package installs its own copyright and changelog, as Debian asks.
set(CPACK_PACKAGE_NAME listcraft)
set(CPACK_PACKAGE_VENDOR Morvalin)
set(CPACK_PACKAGE_CONTACT "Morvalin <support@morvalin.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# The programs are stripped by their install rule (cmake/install.cmake).
set(CPACK_STRIP_FILES OFF)

set(CPACK_DEBIAN_LISTCRAFT_PACKAGE_NAME listcraft)
set(CPACK_DEBIAN_LISTCRAFT_PACKAGE_DEPENDS "libc6")
# Under X (XWayland too) the program owns the clipboard through libxcb, which it loads when it
# copies; a clipboard program stands in where libxcb is missing.
set(CPACK_DEBIAN_LISTCRAFT_PACKAGE_RECOMMENDS "libxcb1 | xclip | wl-clipboard | xsel, libnotify-bin")
set(CPACK_COMPONENT_LISTCRAFT_DESCRIPTION
    "copy the names of files and folders to the clipboard by a pattern
Listcraft puts the names of the selected files and folders on the clipboard
as one plain text, built by a pattern: full paths one a line, bare names,
extensions, sizes, times, quoted paths for the shell, file: URIs, WSL and
MSYS paths, in the order given or sorted.
.
The listcraft command copies the names it is given, or writes the text to
standard output. 'listcraft --setup' adds its named patterns to the
right-click menus of Nautilus, Caja, Nemo, Dolphin, Thunar and PCManFM-Qt
for the user who runs it; 'listcraft --remove' takes them away again.")
set(CPACK_COMPONENTS_ALL listcraft)

if(TARGET listcraft-dialog)
  set(CPACK_DEBIAN_GTK_PACKAGE_NAME listcraft-gtk)
  # The libraries that the dialog links (GTK 3 and what it brings) as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_GTK_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_GTK_PACKAGE_DEPENDS "listcraft (= ${PROJECT_VERSION})")
  set(CPACK_DEBIAN_GTK_PACKAGE_SECTION utils)
  set(CPACK_COMPONENT_GTK_DESCRIPTION
      "pattern dialog for Listcraft, in GTK 3
Listcraft puts the names of the selected files and folders on the clipboard
as one plain text, built by a pattern.
.
This package holds listcraft-dialog, a small window in which the user
picks, adds, renames, edits and deletes the named patterns, marks one as the
default, and sees what the chosen pattern gives for the selection before
copying it.")
  list(APPEND CPACK_COMPONENTS_ALL gtk)
endif()

include(CPack)
