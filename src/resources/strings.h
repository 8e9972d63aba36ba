/* Texts of the module's string table, as string literals for the .rc file and for portable code
   that runs without the resources (POSIX builds, tests). C escapes mean the same to windres. */
#ifndef LISTCRAFT_RESOURCES_STRINGS_H
#define LISTCRAFT_RESOURCES_STRINGS_H

#define LISTCRAFT_TEXT_NAME_EXISTS "Pattern name '%s' already exists."
#define LISTCRAFT_TEXT_NAME_INVALID \
  "Pattern name  is empty or contains one or more\ninvalid characters."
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

/* Dialog texts that are not in the string table. */
#define LISTCRAFT_TEXT_CAPTION "Listcraft"
#define LISTCRAFT_TEXT_CREDIT "Listcraft by Morvalin"

#endif
