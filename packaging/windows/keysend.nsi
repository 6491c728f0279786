; The setup of keysend for 64-bit Windows: keysend, keyweb, their -sim
; programs, their manuals and the README, for the user who runs it, without
; an administrator: the folder under %LOCALAPPDATA%\Programs, the Start menu's
; shortcuts, the user's PATH and the entry in Apps & features are all the
; user's own. CMake passes VERSION, FILES (the list of what is installed) and
; OUTFILE.
;
;   keysend-VERSION-windows-x64-setup.exe [/S] [/LOG=FILE] [/D=FOLDER]
;   keysend-uninstall.exe [/S] [/LOG=FILE]
;
; /S runs without a window, /D= (last) names the folder, /LOG= adds the notes
; that the details list shows, above all on the PATH, to FILE (UTF-16).

Unicode true
; The 32-bit stub does not run where Windows' 32-bit layer is missing (a
; 64-bit-only Wine); the programs are 64-bit anyway.
Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh
!include Win\WinNT.nsh
!include Win\WinError.nsh
!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\keysend"
!define UNINSTALLER "keysend-uninstall.exe"
!define KEY_PANEL_SHORTCUT "$SMPROGRAMS\PMC10 Key Panel.lnk"
!define CONSOLE_SHORTCUT "$SMPROGRAMS\keysend Command Prompt.lnk"
!define KEY_READ 0x20019
!define RRF_RT_ANY_NOEXPAND 0x1000FFFF

Name "keysend ${VERSION}"
OutFile "${OUTFILE}"
; An install already there is upgraded in its own folder.
InstallDir "$LOCALAPPDATA\Programs\keysend"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "keysend"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "keysend ${VERSION} setup"
VIAddVersionKey LegalCopyright "keysend developers, GNU General Public License version 2"

!define MUI_ABORTWARNING
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use keysend as you like; the licence sets the terms for passing it on."
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var LogFile
Var PathType      ; ${REG_SZ} or ${REG_EXPAND_SZ}; 0 when the user has no PATH of their own
Var PathText
Var PathProblem   ; why the PATH cannot be changed safely, or ""
Var PathRest      ; PathText without the entries naming $INSTDIR
Var PathFound     ; how many entries name $INSTDIR

; What the setup and the uninstaller both do (NSIS wants the uninstaller's
; functions named un.*).
!macro SharedFunctions UN

; Notes the text on the stack in the details list and in the /LOG= file.
Function ${UN}Note
  Exch $0
  Push $1
  Push $2
  DetailPrint $0
  ${If} $LogFile != ""
    ClearErrors
    FileOpen $1 $LogFile a
    ${IfNot} ${Errors}
      FileSeek $1 0 END $2
      ${If} $2 = 0
        FileWriteWord $1 0xFEFF
      ${EndIf}
      FileWriteUTF16LE $1 "$0$\r$\n"
      FileClose $1
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; A note that the user must act on: also in a message, unless silent.
Function ${UN}Warn
  Exch $0
  Push $0
  Call ${UN}Note
  MessageBox MB_OK|MB_ICONEXCLAMATION $0 /SD IDOK
  Pop $0
FunctionEnd

; Reads the user's PATH (HKCU\Environment, unexpanded) into PathText and its
; type into PathType, when it and the number of characters on the stack that
; a change adds fit in NSIS's strings of NSIS_MAX_STRLEN characters: a longer
; one ReadRegStr would not read whole, and writing it back would lose the
; rest. Else PathProblem says why.
Function ${UN}ReadUserPath
  Exch $4
  StrCpy $PathProblem ""
  StrCpy $PathText ""
  StrCpy $PathType 0
  System::Call 'advapi32::RegOpenCurrentUser(i ${KEY_READ}, *p .r1) i .r0'
  ${If} $0 <> 0
    StrCpy $PathProblem "Your registry could not be opened (error $0)"
    Goto done
  ${EndIf}
  System::Call 'advapi32::RegGetValueW(p r1, w "Environment", w "Path", i ${RRF_RT_ANY_NOEXPAND}, *i 0 r2, p 0, *i 0 r3) i .r0'
  System::Call 'advapi32::RegCloseKey(p r1)'
  ${If} $0 = ${ERROR_FILE_NOT_FOUND}
    Goto done
  ${ElseIf} $0 <> 0
    StrCpy $PathProblem "Your PATH could not be read (error $0)"
    Goto done
  ${ElseIf} $2 <> ${REG_SZ}
  ${AndIf} $2 <> ${REG_EXPAND_SZ}
    StrCpy $PathProblem "Your PATH is not text (registry type $2)"
    Goto done
  ${EndIf}
  ; Characters, with the null at the end.
  IntOp $3 $3 / 2
  IntOp $0 $3 + $4
  ${If} $0 >= ${NSIS_MAX_STRLEN}
    IntOp $3 $3 - 1
    StrCpy $PathProblem "Your PATH is $3 characters long, more than this setup can change without cutting it"
    Goto done
  ${EndIf}
  ClearErrors
  ReadRegStr $PathText HKCU "Environment" "Path"
  StrLen $0 $PathText
  IntOp $0 $0 + 1
  ${If} ${Errors}
  ${OrIf} $0 < $3
    StrCpy $PathText ""
    StrCpy $PathProblem "Your PATH could not be read whole"
    Goto done
  ${EndIf}
  StrCpy $PathType $2
done:
  Pop $4
FunctionEnd

; PathRest: PathText without the entries that name $INSTDIR, every other
; entry (even an empty one) as it was; PathFound: how many there were.
Function ${UN}PathWithoutFolder
  StrCpy $PathRest ""
  StrCpy $PathFound 0
  StrCpy $0 $PathText   ; what is left to read
  StrCpy $1 0           ; entries kept
  ${Do}
    StrCpy $2 0
    ${Do}
      StrCpy $3 $0 1 $2
      ${If} $3 == ""
      ${OrIf} $3 == ";"
        ${ExitDo}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
    StrCpy $4 $0 $2
    IntOp $2 $2 + 1
    StrCpy $0 $0 "" $2
    ${If} $4 == $INSTDIR
    ${OrIf} $4 == "$INSTDIR\"
      IntOp $PathFound $PathFound + 1
    ${ElseIf} $1 = 0
      StrCpy $PathRest $4
      IntOp $1 $1 + 1
    ${Else}
      StrCpy $PathRest "$PathRest;$4"
      IntOp $1 $1 + 1
    ${EndIf}
  ${LoopUntil} $3 == ""
FunctionEnd

; Writes PathText back with the type it had, and tells the programs that
; listen (Explorer) that the environment changed; else PathProblem says why.
Function ${UN}WriteUserPath
  ClearErrors
  ${If} $PathText == ""
    DeleteRegValue HKCU "Environment" "Path"
  ${ElseIf} $PathType = ${REG_SZ}
    WriteRegStr HKCU "Environment" "Path" $PathText
  ${Else}
    WriteRegExpandStr HKCU "Environment" "Path" $PathText
  ${EndIf}
  ${If} ${Errors}
    StrCpy $PathProblem "Your PATH could not be changed"
  ${Else}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  ${EndIf}
FunctionEnd

!macroend
!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

Function .onInit
  SetShellVarContext current
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/LOG=" $LogFile
  ${IfThen} ${Errors} ${|} StrCpy $LogFile "" ${|}
FunctionEnd

Function un.onInit
  SetShellVarContext current
  ${un.GetParameters} $0
  ClearErrors
  ${un.GetOptions} $0 "/LOG=" $LogFile
  ${IfThen} ${Errors} ${|} StrCpy $LogFile "" ${|}
FunctionEnd

Function AddFolderToPath
  StrLen $0 $INSTDIR
  IntOp $0 $0 + 1
  Push $0
  Call ReadUserPath
  ${If} $PathProblem != ""
    Push "$PathProblem. It was left as it is: to run keysend from any folder, add $INSTDIR to it yourself."
    Call Warn
    Return
  ${EndIf}
  ${If} $PathType = 0
    StrCpy $PathType ${REG_EXPAND_SZ}
  ${EndIf}
  Call PathWithoutFolder
  ${If} $PathFound > 0
    Push "$INSTDIR is on your PATH already."
    Call Note
    Return
  ${EndIf}
  ; After a PATH that ends in ";" too, so that the uninstaller, taking the
  ; folder away with its ";", leaves the PATH as it found it.
  ${If} $PathText == ""
    StrCpy $PathText $INSTDIR
  ${Else}
    StrCpy $PathText "$PathText;$INSTDIR"
  ${EndIf}
  Call WriteUserPath
  ${If} $PathProblem != ""
    Push "$PathProblem: to run keysend from any folder, add $INSTDIR to it yourself."
    Call Warn
  ${Else}
    Push "Added $INSTDIR to your PATH."
    Call Note
  ${EndIf}
FunctionEnd

Function un.RemoveFolderFromPath
  Push 0
  Call un.ReadUserPath
  ${If} $PathProblem != ""
    Push "$PathProblem. It was left as it is: remove $INSTDIR from it yourself."
    Call un.Warn
    Return
  ${EndIf}
  Call un.PathWithoutFolder
  ${If} $PathFound = 0
    Return
  ${EndIf}
  StrCpy $PathText $PathRest
  Call un.WriteUserPath
  ${If} $PathProblem != ""
    Push "$PathProblem: remove $INSTDIR from it yourself."
    Call un.Warn
  ${Else}
    Push "Removed $INSTDIR from your PATH."
    Call un.Note
  ${EndIf}
FunctionEnd

Section "keysend" Programs
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; Both start in the folder: the shortcut's working folder is $OUTDIR.
  CreateShortcut "${KEY_PANEL_SHORTCUT}" "$INSTDIR\keyweb.exe" "--open" "" 0 SW_SHOWMINIMIZED "" \
                 "The PMC10's key panel in your web browser"
  CreateShortcut "${CONSOLE_SHORTCUT}" "$SYSDIR\cmd.exe" "" "" 0 SW_SHOWNORMAL "" \
                 "A Command Prompt in keysend's folder"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "keysend"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "keysend developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\keyweb.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  SectionGetSize ${Programs} $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  Call AddFolderToPath
SectionEnd

; Takes away what the setup put there, by name: the folder may be one the
; user keeps other files in (inpoutx64.dll, scripts), and it stays unless it
; is empty. The settings in %APPDATA%\keysend are the user's and stay too.
; The shortcuts and the entry in Apps & features are those of the install
; that the entry names, which is another one where keysend was installed
; again into another folder.
Section "Uninstall"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\*"
    Push "$INSTDIR holds other files, and stays."
    Call un.Note
  ${EndIf}
  Call un.RemoveFolderFromPath
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
  ${OrIf} $0 == ""
    Delete "${KEY_PANEL_SHORTCUT}"
    Delete "${CONSOLE_SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
SectionEnd
