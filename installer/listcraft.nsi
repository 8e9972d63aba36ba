; The Listcraft installer: the shell extension, its files and the command-line tool in one
; program folder; registering the server also sets up the installing user (settings file and
; Send To entry); on Windows 11 the sparse package puts its command into the first context
; menu (package/package.nsh). The uninstaller unregisters it first, then removes the files; the
; user's settings file stays, as the per-user removal leaves it.
;
; Explorer (and every program that has shown a context menu) keeps LSTCRAFT.dll loaded, and a
; loaded module can be renamed but neither overwritten nor deleted. The update and the
; uninstaller both rename a loaded module aside (LSTCRAFT-old-N.dll) and have it removed at the
; next restart, so that nothing waiting for the restart bears the name of a file that a later
; install writes. The update then puts the new module in its place. The uninstaller keeps
; itself and its Uninstall entry until the files are gone: it runs itself again, silently, at
; the first administrator's logon after the restart. Each says what it did in its log
; (InstallLog) and ends with 0 (done), 3010 (done once Windows restarts) or 2 (failed).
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
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define ERROR_SUCCESS_REBOOT_REQUIRED 3010

Name "Listcraft"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Listcraft"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Say UN TEXT: a line of the log of the installer (UN "") or of the uninstaller (UN "un.").
!macro Say un text
  Push "${text}"
  Call ${un}InstallLog
!macroend

; Remove UN PATH: removes PATH, or has it removed at the next restart when a program holds it
; (which sets the reboot flag), saying so; $R9 becomes 1 when neither can be done.
!macro Remove un path
  ClearErrors
  Delete /REBOOTOK "${path}"
  ${If} ${Errors}
    !insertmacro Say "${un}" "Cannot remove ${path}"
    StrCpy $R9 1
  ${ElseIf} ${FileExists} "${path}"
    !insertmacro Say "${un}" "In use, removed at the next restart: ${path}"
  ${EndIf}
!macroend

; The modules in the folder $ModuleDir that updates renamed aside while they were loaded, and
; its LSTCRAFT.dll: each one that no program holds any more is deleted; LSTCRAFT.dll, when a
; program holds it, is renamed aside to the first free LSTCRAFT-old-N.dll; every one still held
; is removed at the next restart. $R8 becomes 1 when LSTCRAFT.dll was held; $R9 1 when a module
; can be neither deleted, renamed nor scheduled (LSTCRAFT.dll then stays where it is).
Var ModuleDir
!macro PutModulesAside un
Function ${un}PutModulesAside
  StrCpy $R8 0
  FindFirst $R0 $R1 "$ModuleDir\LSTCRAFT-old-*.dll"
  ${DoWhile} $R1 != ""
    !insertmacro Remove "${un}" "$ModuleDir\$R1"
    FindNext $R0 $R1
  ${Loop}
  FindClose $R0
  ${IfNot} ${FileExists} "$ModuleDir\LSTCRAFT.dll"
    Return
  ${EndIf}
  Delete "$ModuleDir\LSTCRAFT.dll"
  ${IfNot} ${FileExists} "$ModuleDir\LSTCRAFT.dll"
    Return
  ${EndIf}
  StrCpy $R8 1
  StrCpy $R0 1
  ${DoWhile} ${FileExists} "$ModuleDir\LSTCRAFT-old-$R0.dll"
    IntOp $R0 $R0 + 1
  ${Loop}
  ClearErrors
  Rename "$ModuleDir\LSTCRAFT.dll" "$ModuleDir\LSTCRAFT-old-$R0.dll"
  ${If} ${Errors}
    !insertmacro Say "${un}" "$ModuleDir\LSTCRAFT.dll is in use and cannot be renamed"
    StrCpy $R9 1
    Return
  ${EndIf}
  !insertmacro Say "${un}" "$ModuleDir\LSTCRAFT.dll is in use: renamed to LSTCRAFT-old-$R0.dll"
  !insertmacro Remove "${un}" "$ModuleDir\LSTCRAFT-old-$R0.dll"
FunctionEnd
!macroend
!insertmacro PutModulesAside ""
!insertmacro PutModulesAside "un."

Section "Listcraft"
  SetRegView 64
  SetOutPath "$INSTDIR"
  Delete "$INSTDIR\install.log"  ; the log of this run only
  StrCpy $R9 0
  StrCpy $ModuleDir "$INSTDIR"
  Call PutModulesAside
  ${If} $R9 != 0
  ${AndIf} ${FileExists} "$INSTDIR\LSTCRAFT.dll"
    !insertmacro Say "" "Nothing was installed: LSTCRAFT.dll could not be replaced"
    SetErrorLevel 2
    Abort
  ${EndIf}
  ClearErrors
  File "${BIN}/LSTCRAFT.dll"
  File "${BIN}/LSTCRAFT.html"
  File "${BIN}/sample.ini"
  File "${BIN}/newpatterns.ini"
  File "${BIN}/listcraft.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro Say "" "Some files could not be written to $INSTDIR"
    SetErrorLevel 2
  ${EndIf}

  ; regsvr32 writes the registry entries and runs the per-user set-up for this user.
  ExecWait '"$SYSDIR\regsvr32.exe" /s "$INSTDIR\LSTCRAFT.dll"' $0
  ${If} $0 == 0
    !insertmacro Say "" "Registered $INSTDIR\LSTCRAFT.dll"
  ${Else}
    !insertmacro Say "" "Registering LSTCRAFT.dll failed ($0)"
    SetErrorLevel 2
  ${EndIf}
  ${If} $R8 != 0
    !insertmacro Say "" "The programs that have the old LSTCRAFT.dll loaded use it until they restart"
  ${EndIf}
  !insertmacro ListcraftAddPackage

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Listcraft"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Morvalin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; An uninstall that waits for a restart is undone by this install, whose entry stays.
  DeleteRegValue HKLM "${RUNONCE_KEY}" "Listcraft"
SectionEnd

Section "Uninstall"
  SetRegView 64
  Delete "$TEMP\Listcraft-uninstall.log"  ; the log of this run only
  StrCpy $R9 0
  ; Unregistering first, so that no program loads the module again; it also removes this
  ; user's Send To entry (the settings file stays). Nothing is removed when it fails.
  ${If} ${FileExists} "$INSTDIR\LSTCRAFT.dll"
    ExecWait '"$SYSDIR\regsvr32.exe" /u /s "$INSTDIR\LSTCRAFT.dll"' $0
    ${If} $0 != 0
      !insertmacro Say "un." "Unregistering LSTCRAFT.dll failed ($0): nothing was removed"
      SetErrorLevel 2
      Abort
    ${EndIf}
    !insertmacro Say "un." "Unregistered $INSTDIR\LSTCRAFT.dll"
  ${EndIf}
  ; After the module, so that a failed unregistration leaves the package as well.
  !insertmacro ListcraftRemovePackage
  StrCpy $ModuleDir "$INSTDIR"
  Call un.PutModulesAside
  ${If} $R9 != 0
  ${AndIf} ${FileExists} "$INSTDIR\LSTCRAFT.dll"
    !insertmacro Remove "un." "$INSTDIR\LSTCRAFT.dll"
  ${EndIf}
  !insertmacro Remove "un." "$INSTDIR\LSTCRAFT.html"
  !insertmacro Remove "un." "$INSTDIR\sample.ini"
  !insertmacro Remove "un." "$INSTDIR\newpatterns.ini"
  !insertmacro Remove "un." "$INSTDIR\listcraft.exe"

  ${If} $R9 != 0
    ; A file that can be neither removed nor scheduled: the uninstaller and its entry stay, so
    ; that it can be run again.
    !insertmacro Say "un." "Listcraft was not wholly removed: run the uninstaller again"
    SetErrorLevel 2
  ${ElseIf} ${RebootFlag}
    ; The files in use go at the next restart; the uninstaller and its entry stay until then,
    ; and it runs again at the next administrator's logon, which removes itself, the folder
    ; and the entry once the files are gone.
    WriteRegStr HKLM "${RUNONCE_KEY}" "Listcraft" '"$INSTDIR\uninstall.exe" /S'
    !insertmacro Say "un." "A program still has LSTCRAFT.dll loaded: a restart of Windows finishes the removal"
    SetErrorLevel ${ERROR_SUCCESS_REBOOT_REQUIRED}
    MessageBox MB_OK|MB_ICONINFORMATION "A program still has LSTCRAFT.dll loaded: a restart of Windows finishes the removal of Listcraft." /SD IDOK
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegValue HKLM "${RUNONCE_KEY}" "Listcraft"
    !insertmacro Say "un." "Removed $INSTDIR"
  ${EndIf}
SectionEnd
