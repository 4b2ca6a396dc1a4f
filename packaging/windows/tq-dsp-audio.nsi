; The Windows installer of TQ DSP Audio, made by scripts/windows.sh with
; makensis: per machine into Program Files, with an uninstaller, a Start-menu
; entry and the tune files (.spf, .wpf) opened by the program.
; Defines given by the script: VERSION, DIST (the folder of files to install),
; OUTFILE.
; A 64-bit installer for the 64-bit program (and one that wine64 runs).
Target amd64-unicode
SetCompressor /SOLID lzma
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "TQ DSP Audio"
!define PROGRAM "tq-dsp-audio.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tq-dsp-audio"
; With the shell variables of all users, $APPDATA is the machine-wide
; application-data folder (ProgramData).
!define SETTINGS_FOLDER "$APPDATA\tq-dsp-audio"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
RequestExecutionLevel admin
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows."
        Abort
    ${EndIf}
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "Program"
    SetOutPath "$INSTDIR"
    File /r "${DIST}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The settings are the machine's: every user of it may change them.
    CreateDirectory "${SETTINGS_FOLDER}"
    nsExec::Exec 'icacls "${SETTINGS_FOLDER}" /grant *S-1-5-32-545:(OI)(CI)M'

    CreateDirectory "$SMPROGRAMS\${PRODUCT}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}"
    CreateShortCut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\uninstall.exe"

    WriteRegStr HKCR ".spf" "" "TQDSPAudio.Scene"
    WriteRegStr HKCR "TQDSPAudio.Scene" "" "${PRODUCT} scene profile"
    WriteRegStr HKCR "TQDSPAudio.Scene\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKCR "TQDSPAudio.Scene\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
    WriteRegStr HKCR ".wpf" "" "TQDSPAudio.Whole"
    WriteRegStr HKCR "TQDSPAudio.Whole" "" "${PRODUCT} whole configuration"
    WriteRegStr HKCR "TQDSPAudio.Whole\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
    WriteRegStr HKCR "TQDSPAudio.Whole\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The user's tunes and the machine's settings stay: they are the user's work.
Section "Uninstall"
    RMDir /r "$SMPROGRAMS\${PRODUCT}"
    DeleteRegKey HKCR "TQDSPAudio.Scene"
    DeleteRegKey HKCR "TQDSPAudio.Whole"
    ReadRegStr $0 HKCR ".spf" ""
    StrCmp $0 "TQDSPAudio.Scene" 0 +2
    DeleteRegKey HKCR ".spf"
    ReadRegStr $0 HKCR ".wpf" ""
    StrCmp $0 "TQDSPAudio.Whole" 0 +2
    DeleteRegKey HKCR ".wpf"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    RMDir /r "$INSTDIR"
SectionEnd
