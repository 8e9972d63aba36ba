/* Texts of the module's string table, as string literals for the .rc file and for portable code
   that runs without the resources (POSIX builds, tests). C escapes mean the same to windres. */
#ifndef LISTCRAFT_RESOURCES_STRINGS_H
#define LISTCRAFT_RESOURCES_STRINGS_H

#define LISTCRAFT_TEXT_NAME_EXISTS "Pattern name '%s' already exists."
#define LISTCRAFT_TEXT_NAME_INVALID \
  "Pattern name  is empty or contains one or more\ninvalid characters."
/* One literal: the resource compiler does not join adjacent ones. */
/* clang-format off */
#define LISTCRAFT_TEXT_NAME_UNSTORABLE "Pattern name '%s' cannot be kept in the settings file: a name may not begin with ';' or '[', nor begin or end with white space."
#define LISTCRAFT_TEXT_FORMAT_UNSTORABLE "The format '%s' cannot be kept in the settings file, which drops white space at the ends of a value. The text was not changed. Write a space at the start as a backslash and the space (\\ %%f), and one at the end before a closing %%| (%%f\\ %%|)."
#define LISTCRAFT_TEXT_LOAD_FAILED "The patterns could not be read from the settings file %s. The list shows none of them, and Copy will not save it over them."
#define LISTCRAFT_TEXT_SAVE_FAILED "The patterns could not be saved to the settings file %s. The file was left as it was."
/* clang-format on */
#define LISTCRAFT_TEXT_NO_MEMORY "Not enough memory."
#define LISTCRAFT_TEXT_LINK_URL "mailto:support@morvalin.example?subject=Listcraft hints"
#define LISTCRAFT_TEXT_NEW_NAME_FORM "Pattern%d"
#define LISTCRAFT_TEXT_SENDTO_ENTRY "\\Copy Names to clip.Listcraft"
#define LISTCRAFT_TEXT_SETTINGS_FILE "\\Morvalin\\Lstcraft\\Lstcraft.ini"
#define LISTCRAFT_TEXT_MENU_HELP \
  "Copy file names to clipboard, hold down Control key to access other options"

#define LISTCRAFT_TEXT_CMD_COPY "&Copy"
#define LISTCRAFT_TEXT_CMD_CLOSE "C&lose"
#define LISTCRAFT_TEXT_CMD_INSERT "&Insert"
#define LISTCRAFT_TEXT_CMD_DELETE "&Delete"
#define LISTCRAFT_TEXT_CMD_HELP "&Help"
#define LISTCRAFT_TEXT_CMD_DEFAULT "Default"

/* The string table, each id (resource.h) with its text, in one list that the resource script
   and the tests' built-in strings both expand: ENTRY(id, text) once per string. */
#define LISTCRAFT_STRING_TABLE(ENTRY)                            \
  ENTRY(IDS_NAME_EXISTS, LISTCRAFT_TEXT_NAME_EXISTS)             \
  ENTRY(IDS_NAME_INVALID, LISTCRAFT_TEXT_NAME_INVALID)           \
  ENTRY(IDS_NO_MEMORY, LISTCRAFT_TEXT_NO_MEMORY)                 \
  ENTRY(IDS_LINK_URL, LISTCRAFT_TEXT_LINK_URL)                   \
  ENTRY(IDS_NEW_NAME_FORM, LISTCRAFT_TEXT_NEW_NAME_FORM)         \
  ENTRY(IDS_SENDTO_ENTRY, LISTCRAFT_TEXT_SENDTO_ENTRY)           \
  ENTRY(IDS_SETTINGS_FILE, LISTCRAFT_TEXT_SETTINGS_FILE)         \
  ENTRY(IDS_NAME_UNSTORABLE, LISTCRAFT_TEXT_NAME_UNSTORABLE)     \
  ENTRY(IDS_FORMAT_UNSTORABLE, LISTCRAFT_TEXT_FORMAT_UNSTORABLE) \
  ENTRY(IDS_LOAD_FAILED, LISTCRAFT_TEXT_LOAD_FAILED)             \
  ENTRY(IDS_SAVE_FAILED, LISTCRAFT_TEXT_SAVE_FAILED)             \
  ENTRY(IDS_MENU_HELP, LISTCRAFT_TEXT_MENU_HELP)                 \
  ENTRY(ID_CMD_COPY, LISTCRAFT_TEXT_CMD_COPY)                    \
  ENTRY(ID_CMD_CLOSE, LISTCRAFT_TEXT_CMD_CLOSE)                  \
  ENTRY(ID_CMD_INSERT, LISTCRAFT_TEXT_CMD_INSERT)                \
  ENTRY(ID_CMD_DELETE, LISTCRAFT_TEXT_CMD_DELETE)                \
  ENTRY(ID_CMD_HELP, LISTCRAFT_TEXT_CMD_HELP)                    \
  ENTRY(ID_CMD_DEFAULT, LISTCRAFT_TEXT_CMD_DEFAULT)

/* Dialog texts that are not in the string table. */
#define LISTCRAFT_TEXT_CAPTION "Listcraft"
#define LISTCRAFT_TEXT_CREDIT "Listcraft by Morvalin"

#endif
