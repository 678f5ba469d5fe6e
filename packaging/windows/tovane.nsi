; The Windows installer, made by tools/windows.sh with NSIS:
;   makensis -DVERSION=2.6 -DSTAGE=<folder with bin\ and share\tovane\> -DOUTFILE=<setup.exe> tovane.nsi
; It installs for the current user alone, without administrator rights, into
; %LOCALAPPDATA%\Programs\Tovane: the programs in bin\, the files they ship in share\tovane\
; (the layout by which tovane.exe knows it is installed, and keeps its data in
; %LOCALAPPDATA%\Tovane). /S installs and uninstalls without a question. Uninstalling removes the
; program and keeps the user's data and settings.
Unicode true
; 64-bit, as the program: this machine kind runs no 32-bit Windows code (Wine without wine32).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "トヴァネ"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tovane"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tovane"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\tovane.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Tovane"
    SetOutPath "$INSTDIR\bin"
    File "${STAGE}\bin\tovane.exe"
    File "${STAGE}\bin\tovane-cli.exe"
    SetOutPath "$INSTDIR\share\tovane"
    File "${STAGE}\share\tovane\ken_all.zip"
    File "${STAGE}\share\tovane\jigyosyo.zip"
    File "${STAGE}\share\tovane\haishi.dat"
    File "${STAGE}\share\tovane\TOVANE.HLP"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\tovane.exe"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Tovane Developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\tovane.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The program's own files only: the data in %LOCALAPPDATA%\Tovane and tovane.ini in
; %APPDATA%\Tovane stay, for a later install to find.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    Delete "$INSTDIR\bin\tovane.exe"
    Delete "$INSTDIR\bin\tovane-cli.exe"
    RMDir "$INSTDIR\bin"
    Delete "$INSTDIR\share\tovane\ken_all.zip"
    Delete "$INSTDIR\share\tovane\jigyosyo.zip"
    Delete "$INSTDIR\share\tovane\haishi.dat"
    Delete "$INSTDIR\share\tovane\TOVANE.HLP"
    RMDir "$INSTDIR\share\tovane"
    RMDir "$INSTDIR\share"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
