; The Listcraft installer: the shell extension, its files and the command-line tool in one
; program folder; registering the server also sets up the installing user (settings file and
; Send To entry); on Windows 11 the sparse package puts its command into the first context
; menu (package/package.nsh). The uninstaller unregisters it and removes the files; the user's
; settings file stays, as the per-user removal leaves it.
;
; makensis -DBIN=<folder with the built files> -DOUTFILE=<installer.exe> listcraft.nsi
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef BIN
  !error "BIN must name the folder of the built files"
!endif
!ifndef OUTFILE
  !define OUTFILE "listcraft-setup.exe"
!endif
!include "${__FILEDIR__}/package/package.nsh"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Listcraft"

Name "Listcraft"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Listcraft"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Listcraft"
  SetRegView 64
  SetOutPath "$INSTDIR"
  File "${BIN}/LSTCRAFT.dll"
  File "${BIN}/LSTCRAFT.html"
  File "${BIN}/sample.ini"
  File "${BIN}/newpatterns.ini"
  File "${BIN}/listcraft.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; regsvr32 writes the registry entries and runs the per-user set-up for this user.
  ExecWait '"$SYSDIR\regsvr32.exe" /s "$INSTDIR\LSTCRAFT.dll"' $0
  StrCmp $0 "0" registered
    DetailPrint "Registering LSTCRAFT.dll failed ($0)"
    SetErrorLevel 2
  registered:
  !insertmacro ListcraftAddPackage

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Listcraft"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Morvalin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  !insertmacro ListcraftRemovePackage
  ; Unregistering also removes this user's Send To entry; the settings file stays.
  ExecWait '"$SYSDIR\regsvr32.exe" /u /s "$INSTDIR\LSTCRAFT.dll"'
  Delete "$INSTDIR\LSTCRAFT.dll"
  Delete "$INSTDIR\LSTCRAFT.html"
  Delete "$INSTDIR\sample.ini"
  Delete "$INSTDIR\newpatterns.ini"
  Delete "$INSTDIR\listcraft.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
