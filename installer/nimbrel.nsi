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
; An upgrade goes where the installed copy is.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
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

; Closes a running Nimbrel as a user would and waits, at most about 20 s, until its window is
; gone and its program file can be replaced. Sets $WasRunning to 1 when one was running.
!macro CloseRunningNimbrel UN
Function ${UN}CloseRunningNimbrel
  StrCpy $WasRunning 0
  FindWindow $0 "${APP_WINDOW_CLASS}"
  StrCmp $0 0 done
  StrCpy $WasRunning 1
  ; With a time-out: a program that does not answer cannot hold the setup beyond the bound.
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000
  StrCpy $1 0
  closing:
    Sleep 100
    FindWindow $0 "${APP_WINDOW_CLASS}"
    StrCmp $0 0 gone
    IntOp $1 $1 + 1
    IntOp $3 $1 % 10
    StrCmp $3 0 0 +2
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=1000  ; again each second, in case the first came too early
    IntCmp $1 80 gone closing gone
  gone:
  ; The window goes a moment before the process ends and releases its file.
  IfFileExists "$INSTDIR\nimbrel.exe" 0 done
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

  ; Started again through the shell, as the signed-in user and not elevated: a copy with this
  ; setup's administrator rights (or another account's, after an over-the-shoulder password)
  ; would not be the user's program.
  StrCmp $WasRunning 1 0 +2
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\nimbrel.exe"'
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

; The backups and language files the program keeps in FOLDER, and their folders when that
; leaves them empty.
!macro RemoveOwnFiles FOLDER
  Delete "${FOLDER}\Backup\Startup.reg"
  Delete "${FOLDER}\Backup\Startup.reg.new"
  Delete "${FOLDER}\Backup\*.lnk"
  RMDir "${FOLDER}\Backup"
  Delete "${FOLDER}\Language\*.lng"
  Delete "${FOLDER}\Language\*.lng.tmp"
  RMDir "${FOLDER}\Language"
!macroend

; Unticked by default, and so in a silent uninstall: settings and backups stay.
Section /o "un.Remove settings" UnSecSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Korvath"
  ; Only what the program writes there: the folder may be one the user chose and shares.
  !insertmacro RemoveOwnFiles "$INSTDIR"
  RMDir "$INSTDIR"
  SetShellVarContext current
  !insertmacro RemoveOwnFiles "$APPDATA\${PRODUCT}"
  RMDir "$APPDATA\${PRODUCT}"
  SetShellVarContext all
SectionEnd
