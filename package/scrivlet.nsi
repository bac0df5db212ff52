; The installer of 青笺墨客 (NSIS 3, Unicode), one for each architecture. Built by
; package/CMakeLists.txt:
;   makensis -DARCH=win64|win32 -DVERSION=x.y.z -DPUBLISHER=... -DFILES=dir -DICON=file.ico
;            -DOUTFILE=setup.exe scrivlet.nsi
; FILES holds install.nsh and uninstall.nsh, made from the release folder by file_lists.py.
; Silent: setup.exe /S [/AUTOSTART] [/D=folder]; uninstall.exe /S [/REMOVEDATA] (the user's own
; data is kept unless /REMOVEDATA is given).
Unicode true
!if "${ARCH}" == "win64"
  Target amd64-unicode
!else
  Target x86-unicode
!endif
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "WinMessages.nsh"

!define PRODUCT "青笺墨客"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Scrivlet"
!define TABLET_KEY "Software\Vorn Computer\Tavrolix"
; The main bar's window class, one per running copy, and its exit command.
!define MAIN_CLASS "ZaveDedAdo"
!define CMD_EXIT 32806
; Written into the program's folder: the program keeps the user's data in %APPDATA%\Scrivlet.
!define INSTALLED_MARK "installed.txt"
!define DATA_FOLDER "Scrivlet"

Name "${PRODUCT} ${VERSION}"
Caption "${PRODUCT} ${VERSION} 安装"
UninstallCaption "${PRODUCT} ${VERSION} 卸载"
OutFile "${OUTFILE}"
RequestExecutionLevel admin
!if "${ARCH}" == "win64"
  InstallDir "$PROGRAMFILES64\Scrivlet"
!else
  InstallDir "$PROGRAMFILES\Scrivlet"
!endif
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序 (${ARCH})"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© ${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "本向导将把 ${PRODUCT} ${VERSION} 手写输入系统安装到您的计算机上。$\r$\n$\r$\n您的设置、自定义词和学习过的字保存在您自己的应用程序数据文件夹中 (%APPDATA%\${DATA_FOLDER})。$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "现在启动${PRODUCT}"
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

; Stops every running copy of the program that runs from $INSTDIR: its main bar (the window
; class tells) is asked to exit as the user would; a copy that does not end within 15 s is ended.
!macro STOP_RUNNING_COPY un
Function ${un}StopRunningCopy
  StrCpy $R0 0
  next:
    FindWindow $R0 "${MAIN_CLASS}" "" 0 $R0
    StrCmp $R0 0 done
    System::Call 'user32::GetWindowThreadProcessId(p R0, *i .r1)'
    ; SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE
    System::Call 'kernel32::OpenProcess(i 0x00101001, i 0, i r1) p .r2'
    StrCmp $2 0 next
    StrCpy $4 ${NSIS_MAX_STRLEN}
    System::Call 'kernel32::QueryFullProcessImageNameW(p r2, i 0, w .r3, *i r4) i .r5'
    ${GetParent} "$3" $6
    ${If} $5 != 0
    ${AndIf} $6 == $INSTDIR
      DetailPrint "正在关闭运行中的${PRODUCT} ($3)"
      SendMessage $R0 ${WM_COMMAND} ${CMD_EXIT} 0 /TIMEOUT=5000
      System::Call 'kernel32::WaitForSingleObject(p r2, i 15000) i .r7'
      ${If} $7 != 0
        System::Call 'kernel32::TerminateProcess(p r2, i 1)'
        System::Call 'kernel32::WaitForSingleObject(p r2, i 5000)'
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r2)'
      ; The windows changed: search from the start again.
      StrCpy $R0 0
      Goto next
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r2)'
    Goto next
  done:
FunctionEnd
!macroend
!insertmacro STOP_RUNNING_COPY ""
!insertmacro STOP_RUNNING_COPY "un."

; The program opens its data files by bare name: it runs with its own folder as working folder.
Function StartProgram
  SetOutPath "$INSTDIR"
  Exec '"$INSTDIR\scrivlet.exe"'
FunctionEnd

Section "${PRODUCT} (必需)" SecMain
  SectionIn RO
  SetShellVarContext all
  Call StopRunningCopy
  !include "${FILES}\install.nsh"
  FileOpen $0 "$INSTDIR\${INSTALLED_MARK}" w
  FileWrite $0 "This copy of Scrivlet was installed. It keeps the user's settings, words and$\r$\n"
  FileWrite $0 "learned characters in %APPDATA%\${DATA_FOLDER}, not in this folder.$\r$\n"
  FileClose $0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Shortcuts take $OUTDIR as their working folder.
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\scrivlet.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\手写板驱动程序.lnk" "$INSTDIR\Tavrolix.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}\帮助.lnk" "$INSTDIR\HELP\scrivlet.htm"

  WriteRegStr HKLM "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\scrivlet.exe,0"
  WriteRegStr HKLM "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINST_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINST_KEY}" "EstimatedSize" "$0"
SectionEnd

Section /o "开机时自动启动${PRODUCT}" SecAutostart
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortCut "$SMSTARTUP\${PRODUCT}.lnk" "$INSTDIR\scrivlet.exe"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "程序、手写板驱动程序、数据文件和帮助页，以及开始菜单中的快捷方式。"
  !insertmacro MUI_DESCRIPTION_TEXT ${SecAutostart} "登录 Windows 时自动启动${PRODUCT}。"
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After the sections: it names one.
Function .onInit
!if "${ARCH}" == "win64"
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "这是 64 位 Windows 的安装程序。" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
!endif
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AUTOSTART" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecAutostart} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
!if "${ARCH}" == "win64"
  SetRegView 64
!endif
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Call un.StopRunningCopy
  !include "${FILES}\uninstall.nsh"
  Delete "$INSTDIR\${INSTALLED_MARK}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\手写板驱动程序.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\帮助.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  Delete "$SMSTARTUP\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${UNINST_KEY}"

  ; The user's own data: kept unless he says otherwise (silent: unless /REMOVEDATA).
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEDATA" $1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_ICONQUESTION "是否保留您的个人数据？$\r$\n$\r$\n您的设置、自定义词、学习过的字和联想 (%APPDATA%\${DATA_FOLDER}) 保留后，再次安装时仍可使用。" /SD IDYES IDYES keep
  ${EndIf}
  SetShellVarContext current
  Delete "$APPDATA\${DATA_FOLDER}\scrivlet.ini"
  Delete "$APPDATA\${DATA_FOLDER}\selfdef.dat"
  Delete "$APPDATA\${DATA_FOLDER}\assoclearn.dat"
  Delete "$APPDATA\${DATA_FOLDER}\scvlearn.dat"
  RMDir "$APPDATA\${DATA_FOLDER}"
  DeleteRegKey HKCU "${TABLET_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Vorn Computer"
  DetailPrint "已删除个人数据"
  keep:
SectionEnd
