; Setup program for Nimbrel: installs into the 32-bit Program Files folder, adds a Start-menu
; shortcut and an entry in "Programs and Features", and writes an uninstaller.
; makensis -DVERSION=<x.yy> -DSTAGE=<folder with nimbrel.exe, help.chm, Language\*.lng>
;          -DPLUGINS=<folder with UILanguage.dll> -DOUTFILE=<setup.exe> nimbrel.nsi
!ifndef VERSION
  !error "VERSION is not defined (the build passes the project's version)"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef PLUGINS
  !error "PLUGINS is not defined (the folder of UILanguage.dll, built from ui_language.c)"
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
!addplugindir /x86-unicode "${PLUGINS}"

; The language files the setup carries: each file's base name and the Windows language
; identifier of its language ([General] Code in the file). A new translation gets a line here.
!macro LanguageFiles DO
  !insertmacro ${DO} "English" 1033
  !insertmacro ${DO} "German" 1031
  !insertmacro ${DO} "French" 1036
  !insertmacro ${DO} "Spanish" 3082
  !insertmacro ${DO} "Italian" 1040
  !insertmacro ${DO} "PortugueseBrazil" 1046
  !insertmacro ${DO} "Polish" 1045
  !insertmacro ${DO} "Russian" 1049
  !insertmacro ${DO} "Ukrainian" 1058
  !insertmacro ${DO} "Turkish" 1055
  !insertmacro ${DO} "ChineseSimplified" 2052
  !insertmacro ${DO} "Japanese" 1041
!macroend
!macro InstallLanguageFile NAME CODE
  File "${STAGE}\Language\${NAME}.lng"
!macroend
!macro RemoveLanguageFile NAME CODE
  Delete "$INSTDIR\Language\${NAME}.lng"
!macroend
; $1 becomes NAME when it is still empty and $0 is CODE.
!macro MatchLanguage NAME CODE
  IntCmp $0 ${CODE} 0 +3 +3
  StrCmp $1 "" 0 +2
  StrCpy $1 "${NAME}"
!macroend
; $1 becomes NAME when it is still empty and $2 is CODE's primary language.
!macro MatchPrimaryLanguage NAME CODE
  IntOp $3 ${CODE} & 0x3FF
  IntCmp $2 $3 0 +3 +3
  StrCmp $1 "" 0 +2
  StrCpy $1 "${NAME}"
!macroend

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

; $1: the language file for the language identifier $0: the file of that language, else one of
; the same language of another country (Spanish of Mexico reads the Spanish file), else "".
; Chinese is matched by script: Singapore's simplified as China's, Taiwan's and Hong Kong's
; traditional script by no file.
Function LanguageFileOf
  StrCpy $1 ""
  IntCmp $0 4100 0 +2 +2
  StrCpy $0 2052
  !insertmacro LanguageFiles MatchLanguage
  StrCmp $1 "" 0 done
  IntOp $2 $0 & 0x3FF
  IntCmp $2 4 done
  !insertmacro LanguageFiles MatchPrimaryLanguage
  done:
FunctionEnd

Section "Nimbrel" SecProgram
  SectionIn RO
  Call CloseRunningNimbrel

  ; Program files only: settings, other language files and backups stay as they are.
  SetOutPath "$INSTDIR"
  File "${STAGE}\nimbrel.exe"
  File "${STAGE}\help.chm"
  SetOutPath "$INSTDIR\Language"
  !insertmacro LanguageFiles InstallLanguageFile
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

  ; The language: on a first install, the one of the user's Windows where a file is in it. A
  ; value already there is the user's choice (or what an earlier install chose) and stays.
  ClearErrors
  ReadRegStr $0 HKCU "${SETTINGS_KEY}" "Language"
  IfErrors 0 language_chosen
  UILanguage::Get
  Pop $0
  Call LanguageFileOf
  StrCmp $1 "" language_chosen
  WriteRegStr HKCU "${SETTINGS_KEY}" "Language" $1
  language_chosen:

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
  !insertmacro LanguageFiles RemoveLanguageFile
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
