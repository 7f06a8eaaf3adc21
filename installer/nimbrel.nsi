; Setup program for Nimbrel: installs into the 32-bit Program Files folder, adds a Start-menu
; shortcut and an entry in "Programs and Features", and writes an uninstaller.
; makensis -DVERSION=<x.yy> -DSTAGE=<folder with nimbrel.exe, help.chm, Language\English.lng>
;          -DOUTFILE=<setup.exe> nimbrel.nsi
!ifndef VERSION
  !error "VERSION is not defined (the build passes the project's version)"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "nimbrel-setup.exe"
!endif

!define PRODUCT "Nimbrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define SETTINGS_KEY "Software\Korvath\Nimbrel"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
; The program's hidden application window: WM_CLOSE to it closes the main window the
; user's way, which saves the settings.
!define APP_WINDOW_CLASS "NimbrelApplication"

!include WinMessages.nsh

Unicode true
SetCompressor /SOLID lzma
Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails nevershow
ShowUninstDetails nevershow
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "LegalCopyright" ""

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage components
UninstPage instfiles

Var WasRunning

; Closes a running Nimbrel as a user would and waits, at most 10 s, until its window is
; gone and its program file can be replaced. Sets $WasRunning to 1 when one was running.
!macro CloseRunningNimbrel UN
Function ${UN}CloseRunningNimbrel
  StrCpy $WasRunning 0
  StrCpy $1 0
  loop:
    FindWindow $0 "${APP_WINDOW_CLASS}"
    StrCmp $0 0 gone
    StrCpy $WasRunning 1
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=2000
    Sleep 100
    IntOp $1 $1 + 1
    IntCmp $1 100 gone loop gone
  gone:
  StrCmp $WasRunning 0 done
  ; The window goes a moment before the process ends and releases its file.
  StrCpy $1 0
  unlocked:
    ClearErrors
    FileOpen $2 "$INSTDIR\nimbrel.exe" a
    IfErrors 0 +3
    Sleep 100
    Goto +3
    FileClose $2
    Goto done
    IntOp $1 $1 + 1
    IntCmp $1 50 done unlocked done
  done:
FunctionEnd
!macroend
!insertmacro CloseRunningNimbrel ""
!insertmacro CloseRunningNimbrel "un."

Function .onInit
  SetShellVarContext all
FunctionEnd

Section "Nimbrel" SecProgram
  SectionIn RO
  Call CloseRunningNimbrel

  ; Program files only: settings, other language files and backups stay as they are.
  SetOutPath "$INSTDIR"
  File "${STAGE}\nimbrel.exe"
  File "${STAGE}\help.chm"
  SetOutPath "$INSTDIR\Language"
  File "${STAGE}\Language\English.lng"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\nimbrel.exe" "" "$INSTDIR\nimbrel.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\nimbrel.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0

  StrCmp $WasRunning 1 0 +2
  Exec '"$INSTDIR\nimbrel.exe"'
SectionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "un.Nimbrel" UnSecProgram
  SectionIn RO
  Call un.CloseRunningNimbrel

  Delete "$INSTDIR\nimbrel.exe"
  Delete "$INSTDIR\help.chm"
  Delete "$INSTDIR\Language\English.lng"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR\Language"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  ; Otherwise Windows would try to start a missing program at every logon.
  DeleteRegValue HKCU "${RUN_KEY}" "${PRODUCT}"
SectionEnd

; Unticked by default, and so in a silent uninstall: settings and backups stay.
Section /o "un.Remove settings" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Korvath"
  RMDir /r "$INSTDIR\Backup"
  RMDir /r "$INSTDIR\Language"
  RMDir "$INSTDIR"
  SetShellVarContext current
  RMDir /r "$APPDATA\${PRODUCT}"
  SetShellVarContext all
SectionEnd
