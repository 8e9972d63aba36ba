; The Listcraft installer: the shell extension, its files and the command-line tool in one
; program folder; registering the server also sets up the installing user (settings file and
; Send To entry); on Windows 11 the sparse package puts its command into the first context
; menu (package/package.nsh). The uninstaller unregisters it first, then removes the files; the
; user's settings file stays, as the per-user removal leaves it.
;
; On 64-bit Windows it installs both modules side by side: the 64-bit one (with listcraft.exe
; and the package) in the program folder, for Explorer and the 64-bit programs, and the 32-bit
; one in the 32-bit program folder, for the Open and Save dialogs of 32-bit programs; each is
; registered by the regsvr32 of its own bitness, and the uninstaller unregisters the 32-bit one
; first (the entries both share go with the last). On 32-bit Windows the 32-bit module (and the
; 32-bit listcraft.exe) is installed alone. The installer itself is a 32-bit program, so that it
; runs on both.
;
; Explorer (and every program that has shown a context menu) keeps LSTCRAFT.dll loaded, and a
; loaded module (or a running listcraft.exe) can be renamed but neither overwritten nor
; deleted. The update and the uninstaller both rename such a file aside (LSTCRAFT-old-N.dll,
; listcraft-old-N.exe) and have it removed at the next restart, so that nothing waiting for the
; restart bears the name of a file that a later install writes. The update then puts the new
; file in its place. The uninstaller keeps
; itself and its Uninstall entry until the files are gone: it runs itself again, silently, at
; the first administrator's logon after the restart. Each says what it did in its log
; (InstallLog) and ends with 0 (done), 3010 (done once Windows restarts) or 2 (failed).
;
; makensis -DBIN=<64-bit build's files> -DBIN32=<32-bit build's files> -DOUTFILE=<installer.exe>
;          listcraft.nsi
Unicode true
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef BIN
  !error "BIN must name the folder of the 64-bit build's files"
!endif
!ifndef BIN32
  !error "BIN32 must name the folder of the 32-bit build's files"
!endif
!ifndef OUTFILE
  !define OUTFILE "listcraft-setup.exe"
!endif
!include "${__FILEDIR__}/package/package.nsh"
!include x64.nsh
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Listcraft"
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define ERROR_SUCCESS_REBOOT_REQUIRED 3010

Name "Listcraft"
OutFile "${OUTFILE}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 32-bit module's folder beside the chosen one on 64-bit Windows.
Var Dir32

; The 64-bit view and the 64-bit folder on 64-bit Windows; $INSTDIR from /D= (or _?=) or, else,
; where an earlier install put it.
!macro ChooseViewAndFolders un
Function ${un}ChooseViewAndFolders
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\Listcraft"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES32\Listcraft"
    ${EndIf}
  ${EndIf}
  StrCpy $Dir32 "$PROGRAMFILES32\Listcraft"
FunctionEnd
!macroend
!insertmacro ChooseViewAndFolders ""
!insertmacro ChooseViewAndFolders "un."

Function .onInit
  Call ChooseViewAndFolders
FunctionEnd

Function un.onInit
  Call un.ChooseViewAndFolders
FunctionEnd

; Both modules are named LSTCRAFT.dll: on 64-bit Windows the chosen folder cannot be the 32-bit
; module's.
Function .onVerifyInstDir
  ${If} ${RunningX64}
  ${AndIf} $INSTDIR == $Dir32
    Abort
  ${EndIf}
FunctionEnd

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

; Vacate UN DIR STEM EXT: makes room for DIR\STEM.EXT. One that no program holds is deleted;
; one that a program holds is renamed aside to the first free STEM-old-N.EXT, which is removed at
; the next restart, saying so. $R8 becomes 1 when it was held; $R9 1 when it can be neither
; deleted nor renamed (it then stays where it is).
Var VacateDir
Var VacateStem
Var VacateExt
!macro Vacate un dir stem ext
  StrCpy $VacateDir "${dir}"
  StrCpy $VacateStem "${stem}"
  StrCpy $VacateExt "${ext}"
  Call ${un}VacateFile
!macroend
!macro VacateFile un
Function ${un}VacateFile
  Push $R0
  StrCpy $R0 "$VacateDir\$VacateStem.$VacateExt"
  Delete "$R0"
  ${If} ${FileExists} "$R0"
    StrCpy $R8 1
    StrCpy $R0 1
    ${DoWhile} ${FileExists} "$VacateDir\$VacateStem-old-$R0.$VacateExt"
      IntOp $R0 $R0 + 1
    ${Loop}
    ClearErrors
    Rename "$VacateDir\$VacateStem.$VacateExt" "$VacateDir\$VacateStem-old-$R0.$VacateExt"
    ${If} ${Errors}
      !insertmacro Say "${un}" "$VacateDir\$VacateStem.$VacateExt is in use and cannot be renamed"
      StrCpy $R9 1
    ${Else}
      !insertmacro Say "${un}" "$VacateDir\$VacateStem.$VacateExt is in use: renamed to $VacateStem-old-$R0.$VacateExt"
      !insertmacro Remove "${un}" "$VacateDir\$VacateStem-old-$R0.$VacateExt"
    ${EndIf}
  ${EndIf}
  Pop $R0
FunctionEnd
!macroend
!insertmacro VacateFile ""
!insertmacro VacateFile "un."

; RemoveRenamed UN DIR PATTERN: every file of DIR matching PATTERN (what was renamed aside
; earlier) that no program holds any more is deleted, every one still held is removed at the
; next restart.
!macro RemoveRenamed un dir pattern
  FindFirst $R0 $R1 "${dir}\${pattern}"
  ${DoWhile} $R1 != ""
    !insertmacro Remove "${un}" "${dir}\$R1"
    FindNext $R0 $R1
  ${Loop}
  FindClose $R0
!macroend

; The files in the folder $ModuleDir that updates renamed aside while they were held, and its
; LSTCRAFT.dll: each one renamed earlier that no program holds any more is deleted, the rest
; are removed at the next restart; LSTCRAFT.dll is vacated (Vacate). $R8 becomes 1 when
; LSTCRAFT.dll was held; $R9 1 when a file can be neither deleted, renamed nor scheduled
; (LSTCRAFT.dll then stays where it is).
Var ModuleDir
!macro PutModulesAside un
Function ${un}PutModulesAside
  StrCpy $R8 0
  !insertmacro RemoveRenamed "${un}" "$ModuleDir" "LSTCRAFT-old-*.dll"
  !insertmacro RemoveRenamed "${un}" "$ModuleDir" "LSTCRAFT-old-*.html"
  !insertmacro RemoveRenamed "${un}" "$ModuleDir" "sample-old-*.ini"
  !insertmacro RemoveRenamed "${un}" "$ModuleDir" "newpatterns-old-*.ini"
  !insertmacro RemoveRenamed "${un}" "$ModuleDir" "listcraft-old-*.exe"
  !insertmacro Vacate "${un}" "$ModuleDir" "LSTCRAFT" "dll"
FunctionEnd
!macroend
!insertmacro PutModulesAside ""
!insertmacro PutModulesAside "un."

; VacateOthers UN DIR: the files beside the module that a program may hold (a running
; listcraft.exe, an open sample), vacated so that an install can write them and so that no
; name of theirs waits for the restart.
!macro VacateOthers un dir
  StrCpy $R8 0
  !insertmacro Vacate "${un}" "${dir}" "LSTCRAFT" "html"
  !insertmacro Vacate "${un}" "${dir}" "sample" "ini"
  !insertmacro Vacate "${un}" "${dir}" "newpatterns" "ini"
  !insertmacro Vacate "${un}" "${dir}" "listcraft" "exe"
!macroend

; PutAside DIR: PutModulesAside for the module's folder DIR; $R7 becomes 1 when it was held.
; Nothing is installed when its LSTCRAFT.dll can be neither replaced nor renamed.
!macro PutAside dir
  StrCpy $ModuleDir "${dir}"
  Call PutModulesAside
  ${If} $R8 != 0
    StrCpy $R7 1
  ${EndIf}
  ${If} $R9 != 0
  ${AndIf} ${FileExists} "${dir}\LSTCRAFT.dll"
    !insertmacro Say "" "Nothing was installed: ${dir}\LSTCRAFT.dll could not be replaced"
    SetErrorLevel 2
    Abort
  ${EndIf}
!macroend

; RegisterModule REGSVR32 MODULE: regsvr32 writes the registry entries and runs the per-user
; set-up for this user; a failure is said and makes the exit code 2.
!macro RegisterModule regsvr32 module
  ExecWait '"${regsvr32}" /s "${module}"' $0
  ${If} $0 == 0
    !insertmacro Say "" "Registered ${module}"
  ${Else}
    !insertmacro Say "" "Registering ${module} failed ($0)"
    SetErrorLevel 2
  ${EndIf}
!macroend

Section "Listcraft"
  SetOutPath "$INSTDIR"
  Delete "$INSTDIR\install.log"  ; the log of this run only
  StrCpy $R9 0
  StrCpy $R7 0
  !insertmacro PutAside "$INSTDIR"
  ${If} ${RunningX64}
    !insertmacro PutAside "$Dir32"
    !insertmacro VacateOthers "" "$Dir32"
  ${EndIf}
  !insertmacro VacateOthers "" "$INSTDIR"
  ClearErrors
  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "${BIN}/LSTCRAFT.dll"
    File "${BIN}/LSTCRAFT.html"
    File "${BIN}/sample.ini"
    File "${BIN}/newpatterns.ini"
    File "${BIN}/listcraft.exe"
    SetOutPath "$Dir32"
    File "${BIN32}/LSTCRAFT.dll"
    File "${BIN32}/LSTCRAFT.html"
    File "${BIN32}/sample.ini"
    File "${BIN32}/newpatterns.ini"
    SetOutPath "$INSTDIR"
  ${Else}
    File "${BIN32}/LSTCRAFT.dll"
    File "${BIN32}/LSTCRAFT.html"
    File "${BIN32}/sample.ini"
    File "${BIN32}/newpatterns.ini"
    File "${BIN32}/listcraft.exe"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ${If} ${Errors}
    !insertmacro Say "" "Some files could not be written to $INSTDIR"
    SetErrorLevel 2
  ${EndIf}

  ; This installer is 32-bit: its $SYSDIR is the 32-bit system folder, unless the redirection
  ; is off.
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
    !insertmacro RegisterModule "$SYSDIR\regsvr32.exe" "$INSTDIR\LSTCRAFT.dll"
    ; The package is the 64-bit module's (Windows 11 has no 32-bit edition), added by the
    ; 64-bit PowerShell.
    !insertmacro ListcraftAddPackage
    ${EnableX64FSRedirection}
    !insertmacro RegisterModule "$SYSDIR\regsvr32.exe" "$Dir32\LSTCRAFT.dll"
  ${Else}
    !insertmacro RegisterModule "$SYSDIR\regsvr32.exe" "$INSTDIR\LSTCRAFT.dll"
  ${EndIf}
  ${If} $R7 != 0
    !insertmacro Say "" "The programs that have the old LSTCRAFT.dll loaded use it until they restart"
  ${EndIf}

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

; Unregister REGSVR32 MODULE: unregisters MODULE when it is there; when that fails, nothing
; is removed.
!macro Unregister regsvr32 module
  ${If} ${FileExists} "${module}"
    ExecWait '"${regsvr32}" /u /s "${module}"' $0
    ${If} $0 != 0
      !insertmacro Say "un." "Unregistering ${module} failed ($0): nothing was removed"
      SetErrorLevel 2
      Abort
    ${EndIf}
    !insertmacro Say "un." "Unregistered ${module}"
  ${EndIf}
!macroend

; RemoveModuleFolder DIR: the module and the files beside it, or what a program holds, renamed
; aside, at the next restart. $R6 becomes 1 when the module was held.
!macro RemoveModuleFolder dir
  StrCpy $ModuleDir "${dir}"
  Call un.PutModulesAside
  ${If} $R8 != 0
    StrCpy $R6 1
  ${EndIf}
  ${If} $R9 != 0
  ${AndIf} ${FileExists} "${dir}\LSTCRAFT.dll"
    !insertmacro Remove "un." "${dir}\LSTCRAFT.dll"
  ${EndIf}
  !insertmacro VacateOthers "un." "${dir}"
!macroend

Section "Uninstall"
  Delete "$TEMP\Listcraft-uninstall.log"  ; the log of this run only
  StrCpy $R9 0
  StrCpy $R6 0
  ; Unregistering first, so that no program loads a module again; the last one also removes
  ; this user's Send To entry (the settings file stays). Nothing is removed when it fails.
  ${If} ${RunningX64}
    !insertmacro Unregister "$SYSDIR\regsvr32.exe" "$Dir32\LSTCRAFT.dll"
    ${DisableX64FSRedirection}
    !insertmacro Unregister "$SYSDIR\regsvr32.exe" "$INSTDIR\LSTCRAFT.dll"
    ; After the module, so that a failed unregistration leaves the package as well.
    !insertmacro ListcraftRemovePackage
    ${EnableX64FSRedirection}
    !insertmacro RemoveModuleFolder "$Dir32"
  ${Else}
    !insertmacro Unregister "$SYSDIR\regsvr32.exe" "$INSTDIR\LSTCRAFT.dll"
  ${EndIf}
  !insertmacro RemoveModuleFolder "$INSTDIR"
  Delete "$INSTDIR\install.log"  ; the package's part removes it where there is a package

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
    ${If} ${RunningX64}
      RMDir "$Dir32"  ; when nothing of it waits for the restart
    ${EndIf}
    ${If} $R6 != 0
      StrCpy $R0 "A program still has LSTCRAFT.dll loaded"
    ${Else}
      StrCpy $R0 "A program still holds a file of Listcraft"
    ${EndIf}
    !insertmacro Say "un." "$R0: a restart of Windows finishes the removal"
    SetErrorLevel ${ERROR_SUCCESS_REBOOT_REQUIRED}
    MessageBox MB_OK|MB_ICONINFORMATION "$R0: a restart of Windows finishes the removal of Listcraft." /SD IDOK
  ${Else}
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ${If} ${RunningX64}
      RMDir "$Dir32"
    ${EndIf}
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegValue HKLM "${RUNONCE_KEY}" "Listcraft"
    !insertmacro Say "un." "Removed $INSTDIR"
  ${EndIf}
SectionEnd
