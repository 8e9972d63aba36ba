/* Resource numbers of the module. Plain #defines, read by windres and by C++ alike. */
#ifndef LISTCRAFT_RESOURCES_RESOURCE_H
#define LISTCRAFT_RESOURCES_RESOURCE_H

/* Icon of the class and of the pattern dialog. */
#define IDI_LISTCRAFT 16

/* Registration script, resource type "REGISTRY". */
#define IDR_REGISTRY 103

/* Bitmaps: the menu item's picture (16 x 15, 16 colours), the list's state images (24 x 12,
   blank and check mark on magenta) and the toolbar's six images (96 x 16, on silver). */
#define IDB_MENU_ITEM 105
#define IDB_STATE_IMAGES 106
#define IDB_TOOLBAR 109

/* The pointing hand over the credit link. */
#define IDCUR_LINK_HAND 112

/* Keyboard shortcuts of the pattern dialog. */
#define IDA_PATTERN_DIALOG 114

/* The pattern dialog and its controls. */
#define IDD_PATTERN_DIALOG 138
#define IDC_PATTERN_LIST 1005
#define IDC_TOOLBAR_PLACE 1006
#define IDC_CREDIT 1007
#define IDC_DIALOG_ICON 1008
#define IDC_PATTERN_GROUP 1009
#define IDC_PREVIEW 1010
#define IDC_TOOLBAR 1050
#define IDC_SIZE_GRIP 7777

/* Strings (texts in resources/strings.h). */
#define IDS_NAME_EXISTS 1000
#define IDS_NAME_INVALID 1001
#define IDS_NO_MEMORY 1002
#define IDS_LINK_URL 1003
#define IDS_NEW_NAME_FORM 1004
#define IDS_SENDTO_ENTRY 1005
#define IDS_SETTINGS_FILE 1006
#define IDS_NAME_UNSTORABLE 1007
#define IDS_FORMAT_UNSTORABLE 1009
#define IDS_LOAD_FAILED 1010
#define IDS_SAVE_FAILED 1011
#define IDS_MENU_HELP 2000

/* Commands of the pattern dialog; each is also the string id of its toolbar label. */
#define ID_CMD_COPY 40000
#define ID_CMD_CLOSE 40001
#define ID_CMD_INSERT 40002
#define ID_CMD_DELETE 40003
#define ID_CMD_HELP 40004
#define ID_CMD_DEFAULT 40005

#endif
