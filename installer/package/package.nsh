; The sparse package that puts the module's command into Windows 11's own context menu: packed
; into the program folder beside the module and, on Windows 11 (build 22000 or later),
; registered for the installing user by package.ps1, which also trusts its certificate for the
; machine. Each step is written to the installer's log (install.log in the program folder, and
; the details list); a failure leaves the classic menu as it is. On an earlier Windows nothing
; of the package is done.
;   !insertmacro ListcraftAddPackage      in the install section, after the module is registered
;   !insertmacro ListcraftRemovePackage   in the uninstall section, once it is unregistered
; Needs BIN (the folder of the built files) and SetRegView 64.
!include LogicLib.nsh

; This folder, named here: inside a macro __FILEDIR__ is the folder of the file that inserts it.
!define LISTCRAFT_PACKAGE_DIR "${__FILEDIR__}"

!define LISTCRAFT_POWERSHELL '"$SYSDIR\WindowsPowerShell\v1.0\powershell.exe" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File "$INSTDIR\package.ps1"'

; Sets VAR to the build number of Windows as the registry holds it (what winver shows): one
; value that the tests can set to play Windows 11 on a platform that reports an older build.
!macro ListcraftWindowsBuild var
  ReadRegStr ${var} HKLM "SOFTWARE\Microsoft\Windows NT\CurrentVersion" "CurrentBuildNumber"
  ${If} ${var} == ""
    StrCpy ${var} 0
  ${EndIf}
!macroend

; InstallLog TEXT: a line of the installer's log (UTF-16 with its byte order mark), install.log
; in the program folder; un.InstallLog TEXT: the uninstaller's, Listcraft-uninstall.log in the
; temporary folder, since the program folder goes. Each run starts its log afresh.
!macro ListcraftLogFunction un file
Function ${un}InstallLog
  Exch $R0
  Push $R1
  DetailPrint "$R0"
  ${If} ${FileExists} "${file}"
    FileOpen $R1 "${file}" a
    FileSeek $R1 0 END
  ${Else}
    FileOpen $R1 "${file}" w
    FileWriteWord $R1 0xFEFF
  ${EndIf}
  FileWriteUTF16LE $R1 "$R0$\r$\n"
  FileClose $R1
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro ListcraftLogFunction "" "$INSTDIR\install.log"
!insertmacro ListcraftLogFunction "un." "$TEMP\Listcraft-uninstall.log"

!macro ListcraftAddPackage
  SetOutPath "$INSTDIR"
  File "${BIN}/Listcraft.msix"
  File "${BIN}/Listcraft.cer"
  File "${LISTCRAFT_PACKAGE_DIR}/package.ps1"
  !insertmacro ListcraftWindowsBuild $0
  ${If} $0 U>= 22000
    nsExec::ExecToStack '${LISTCRAFT_POWERSHELL} -Action Add -Folder "$INSTDIR"'
    Pop $0  ; the exit code, or "error" when it could not start
    Pop $1  ; what it wrote
    ${If} $0 == 0
      Push "Windows 11 menu: the package is registered for this user."
    ${Else}
      Push "Windows 11 menu: registering the package failed ($0): $1 The classic menu (Show more options) works as before."
    ${EndIf}
  ${Else}
    Push "Windows 11 menu: not on Windows build $0 (it needs 22000 or later); the classic menu serves."
  ${EndIf}
  Call InstallLog
!macroend

!macro ListcraftRemovePackage
  !insertmacro ListcraftWindowsBuild $0
  ${If} $0 U>= 22000
  ${AndIf} ${FileExists} "$INSTDIR\package.ps1"
    nsExec::ExecToStack '${LISTCRAFT_POWERSHELL} -Action Remove -Folder "$INSTDIR"'
    Pop $0
    Pop $1
    ${If} $0 != 0
      Push "Windows 11 menu: removing the package failed ($0): $1"
      Call un.InstallLog
    ${EndIf}
  ${EndIf}
  Delete "$INSTDIR\Listcraft.msix"
  Delete "$INSTDIR\Listcraft.cer"
  Delete "$INSTDIR\package.ps1"
  Delete "$INSTDIR\install.log"
!macroend
