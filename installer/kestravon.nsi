; The Kestravon+ installer. makensis builds it from the build's program and libraries:
;   makensis -DKV_ARCH=x86_64|i686 -DKV_PROGRAM=kvplus.exe -DKV_SETUP_DLL=Setup.dll
;            -DKV_DIRECTORY_DLL=kvils.dll -DKV_ICON=kestravon.ico -DKV_OUTFILE=setup.exe
;            -DKV_SHELL_EXTENSION={class id of the shell extension} -DKV_SHELL_EXTENSION_DLL=kvfoldhk.Dll
;            kestravon.nsi
;
; It asks the set-up questions on pages of its own and leaves the answers under
; HKEY_CURRENT_USER\Software\Morvenhal\Kestravon\Setup, which the program's first start takes
; over and deletes. Before it replaces a file it asks Setup.dll (KVRunning) whether the program
; runs, and asks the user to close it. A silent install (/S) takes its answers from the
; command line (README.md lists the options) or keeps the defaults below.

Unicode true
!if "${KV_ARCH}" == "x86_64"
  Target amd64-unicode
  !define KV_PROGRAM_FILES "$PROGRAMFILES64"
!else
  Target x86-unicode
  !define KV_PROGRAM_FILES "$PROGRAMFILES"
!endif

!include MUI2.nsh
!include nsDialogs.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define KV_TITLE "Kestravon+"
!define KV_SETUP_KEY "Software\Morvenhal\Kestravon\Setup"
!define KV_SETTINGS_KEY "Software\Morvenhal\Kestravon"
!define KV_APP_PATH_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\kvplus.exe"
!define KV_UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kestravon+"
; The program registers its shell extension under this class id at every start.
!define KV_DIRECTORY_CLASS "{A4AD47C0-20EA-11D0-8796-444553540000}"
!define KV_DEFAULT_SERVER "ils.morvenhal.com"

Name "${KV_TITLE}"
Caption "${KV_TITLE} Setup"
BrandingText "${KV_TITLE}"
UninstallCaption "${KV_TITLE} Uninstall"
OutFile "${KV_OUTFILE}"
InstallDir "${KV_PROGRAM_FILES}\Kestravon Plus"
InstallDirRegKey HKLM "${KV_UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
; zlib: a tenth of the time LZMA takes to pack the program, for a quarter more size.
SetCompressor zlib
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${KV_ICON}"
!define MUI_UNICON "${KV_ICON}"
!define MUI_ABORTWARNING

; The answers (A, B, C: the letters the program's first start reads).
Var KvDirectoryOurs
Var KvName
Var KvCompany
Var KvUniqueName
Var KvAddress
Var KvCity
Var KvState
Var KvZip
Var KvCountry
Var KvAreaCode
Var KvPhone
Var KvIPAddress
Var KvAnswerType
Var KvAnswerHow
Var KvServer
Var KvReceiveFolder
Var KvNewCallers
; "1" when this user has the program's settings already: they stay, nothing is asked.
Var KvSettingsKept
; The uninstaller's two questions: "1" removes.
Var KvRemoveEntries
Var KvRemoveReceived

; Controls of the page shown.
Var KvDialog
Var KvField1
Var KvField2
Var KvField3
Var KvField4
Var KvField5
Var KvField6
Var KvField7
Var KvViaModem
Var KvViaInternet
Var KvViaBoth
Var KvAsNeeded
Var KvFullTime
Var KvPermanent

!insertmacro MUI_PAGE_DIRECTORY
; The caption " " keeps the window's title as the Modern UI's pages have it.
Page custom AboutYouPage AboutYouLeave " "
Page custom AddressPage AddressLeave " "
Page custom CallsPage CallsLeave " "
Page custom ReceivePage ReceiveLeave " "
!insertmacro MUI_PAGE_INSTFILES

!insertmacro MUI_UNPAGE_CONFIRM
UninstPage custom un.KeepPage un.KeepLeave " "
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; ---- Is the program running? --------------------------------------------------------------
; Setup.dll of this installer answers (KVRunning: 1 while a window of the program is open);
; the user closes the program and retries, or cancels. A silent run cancels. Cancelling ends
; the run with exit code 2, before anything is changed.
!macro KV_CLOSE_RUNNING_PROGRAM PREFIX
Function ${PREFIX}CloseRunningProgram
  InitPluginsDir
  File "/oname=$PLUGINSDIR\Setup.dll" "${KV_SETUP_DLL}"
  ${Do}
    System::Call "$PLUGINSDIR\Setup.dll::KVRunning(i 0) i .r0 ?u"
    ${If} $0 == "0"
      Return
    ${ElseIf} $0 == "1"
      StrCpy $1 "${KV_TITLE} is running. Close it (Exit in the menu of its icon in the taskbar, and close its windows), then click Retry.$\n$\nCancel stops here and changes nothing."
    ${Else}
      StrCpy $1 "Setup cannot find out whether ${KV_TITLE} is running (Setup.dll did not answer).$\n$\nClose ${KV_TITLE} if it runs and click Retry, or Cancel to stop here and change nothing."
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$1" /SD IDCANCEL IDRETRY retry
    SetErrorLevel 2
    Quit
  retry:
  ${Loop}
FunctionEnd
!macroend
!insertmacro KV_CLOSE_RUNNING_PROGRAM ""
!insertmacro KV_CLOSE_RUNNING_PROGRAM "un."

; ---- The answers from the command line ------------------------------------------------------
; A refused option is said (in a message box, or in the silent run's exit code 2) and the
; installation does not start.
Function Refuse
  Exch $0
  MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
  SetErrorLevel 2
  Quit
FunctionEnd

; The value of an option "/NAME=value" of the command line: its arguments are separated by
; blanks outside double quotes, and the quotes are dropped, so both "/NAME=Ann Smith" and
; /NAME="Ann Smith" give Ann Smith. Names compare without regard to case. Push the name with
; its "=" (or a flag's name alone), then call; the error flag is set when it is not there.
!macro KV_ARGUMENT_FUNCTION PREFIX
Function ${PREFIX}Argument
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  ${GetParameters} $7
  StrLen $6 $0
  StrCpy $1 ""
  StrCpy $2 0
  StrCpy $3 0
  ${Do}
    StrCpy $4 $7 1 $3
    IntOp $3 $3 + 1
    ${If} $4 == '"'
      IntOp $2 1 - $2
      ${Continue}
    ${EndIf}
    StrCpy $5 0
    ${If} $4 == ""
      StrCpy $5 1
    ${ElseIf} $4 == " "
    ${AndIf} $2 == 0
      StrCpy $5 1
    ${EndIf}
    ${If} $5 == 1
      ; The end of an argument.
      StrCpy $5 $1 $6
      ${If} $5 == $0
        StrCpy $5 $0 "" -1
        StrCpy $1 $1 "" $6
        ${If} $5 == "="
        ${OrIf} $1 == ""
          StrCpy $0 $1
          ClearErrors
          Goto found
        ${EndIf}
      ${EndIf}
      StrCpy $1 ""
      ${If} $4 == ""
        ${Break}
      ${EndIf}
      ${Continue}
    ${EndIf}
    ${If} $4 == ""
      ${Break}
    ${EndIf}
    StrCpy $1 "$1$4"
  ${Loop}
  StrCpy $0 ""
  SetErrors
found:
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro KV_ARGUMENT_FUNCTION ""
!insertmacro KV_ARGUMENT_FUNCTION "un."

!macro KV_OPTION NAME VAR
  Push "/${NAME}="
  Call Argument
  ${IfNot} ${Errors}
    Pop ${VAR}
  ${Else}
    Pop $R1
  ${EndIf}
!macroend

Function .onInit
  ; The answers are for a first start only: over settings the user has (the program ran
  ; before, maybe changed since), they would replace them with the installer's.
  StrCpy $KvSettingsKept "0"
  ClearErrors
  ReadRegStr $R1 HKCU "${KV_SETTINGS_KEY}\User Info" ""
  ${IfNot} ${Errors}
    StrCpy $KvSettingsKept "1"
  ${EndIf}
  StrCpy $KvAnswerType "B"
  StrCpy $KvAnswerHow "C"
  StrCpy $KvServer "${KV_DEFAULT_SERVER}"
  StrCpy $KvNewCallers "A"
  ; The program's own default: "\Kestravon Deliveries" on the drive of Windows.
  StrCpy $KvReceiveFolder "$WINDIR" 2
  StrCpy $KvReceiveFolder "$KvReceiveFolder\Kestravon Deliveries"

  !insertmacro KV_OPTION NAME $KvName
  !insertmacro KV_OPTION COMPANY $KvCompany
  !insertmacro KV_OPTION UNIQUENAME $KvUniqueName
  !insertmacro KV_OPTION ADDRESS $KvAddress
  !insertmacro KV_OPTION CITY $KvCity
  !insertmacro KV_OPTION STATE $KvState
  !insertmacro KV_OPTION ZIP $KvZip
  !insertmacro KV_OPTION COUNTRY $KvCountry
  !insertmacro KV_OPTION AREACODE $KvAreaCode
  !insertmacro KV_OPTION PHONE $KvPhone
  !insertmacro KV_OPTION IPADDRESS $KvIPAddress
  !insertmacro KV_OPTION SERVER $KvServer
  !insertmacro KV_OPTION RECEIVE $KvReceiveFolder

  Push "/ANSWER="
  Call Argument
  Pop $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "modem"
      StrCpy $KvAnswerType "A"
    ${ElseIf} $R1 == "internet"
      StrCpy $KvAnswerType "B"
    ${ElseIf} $R1 == "both"
      StrCpy $KvAnswerType "C"
    ${Else}
      Push "/ANSWER=$R1: say modem, internet or both."
      Call Refuse
    ${EndIf}
  ${EndIf}
  Push "/NETWORK="
  Call Argument
  Pop $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "asneeded"
      StrCpy $KvAnswerHow "A"
    ${ElseIf} $R1 == "fulltime"
      StrCpy $KvAnswerHow "B"
    ${ElseIf} $R1 == "permanent"
      StrCpy $KvAnswerHow "C"
    ${Else}
      Push "/NETWORK=$R1: say asneeded, fulltime or permanent."
      Call Refuse
    ${EndIf}
  ${EndIf}
  Push "/NEWCALLERS="
  Call Argument
  Pop $R1
  ${IfNot} ${Errors}
    ${If} $R1 == "yes"
      StrCpy $KvNewCallers "A"
    ${ElseIf} $R1 == "no"
      StrCpy $KvNewCallers "N"
    ${Else}
      Push "/NEWCALLERS=$R1: say yes or no."
      Call Refuse
    ${EndIf}
  ${EndIf}
  Push $KvUniqueName
  Call CheckUniqueName
  Pop $R1
  ${If} $R1 != ""
    Push "/UNIQUENAME=$KvUniqueName: $R1"
    Call Refuse
  ${EndIf}
  ${If} $KvReceiveFolder == ""
    Push "/RECEIVE= names no folder: received files need one."
    Call Refuse
  ${EndIf}
FunctionEnd

; The unique name others find the user by: "" when it will do, else what is wrong with it.
; At most 256 characters, as the program's own page takes it; empty leaves it to be set in the
; program.
Function CheckUniqueName
  Exch $0
  StrLen $0 $0
  ${If} $0 > 256
    StrCpy $0 "a unique name has at most 256 characters."
  ${Else}
    StrCpy $0 ""
  ${EndIf}
  Exch $0
FunctionEnd

; ---- Pages --------------------------------------------------------------------------------
!macro KV_LABEL_AND_TEXT TOP LABEL VALUE FIELD
  ${NSD_CreateLabel} 0 ${TOP} 28% 12u "${LABEL}"
  Pop $0
  ${NSD_CreateText} 30% ${TOP}-2u 70% 12u "${VALUE}"
  Pop ${FIELD}
!macroend

Function AboutYouPage
  ${If} $KvSettingsKept == "1"
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "About You" "How others see you and find you."
  nsDialogs::Create 1018
  Pop $KvDialog
  ${NSD_CreateLabel} 0 0 100% 24u "Your name and company are shown to the people you deliver files to. Your unique name is how they find you: they type it when they make an entry for you."
  Pop $0
  !insertmacro KV_LABEL_AND_TEXT 32u "&Your name:" "$KvName" $KvField1
  !insertmacro KV_LABEL_AND_TEXT 50u "&Company:" "$KvCompany" $KvField2
  !insertmacro KV_LABEL_AND_TEXT 68u "&Unique name:" "$KvUniqueName" $KvField3
  ${NSD_CreateLabel} 30% 84u 70% 24u "Such as your e-mail address: nobody else should use it."
  Pop $0
  ${NSD_SetFocus} $KvField1
  nsDialogs::Show
FunctionEnd

Function AboutYouLeave
  ${NSD_GetText} $KvField1 $KvName
  ${NSD_GetText} $KvField2 $KvCompany
  ${NSD_GetText} $KvField3 $KvUniqueName
  ${If} $KvUniqueName == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "Type your unique name: the people you deliver files to find you by it."
    Abort
  ${EndIf}
  Push $KvUniqueName
  Call CheckUniqueName
  Pop $0
  ${If} $0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "This unique name will not do: $0"
    Abort
  ${EndIf}
FunctionEnd

Function AddressPage
  ${If} $KvSettingsKept == "1"
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Your Address" "Where others can write to you or call you (you may leave these empty)."
  nsDialogs::Create 1018
  Pop $KvDialog
  !insertmacro KV_LABEL_AND_TEXT 2u "&Address:" "$KvAddress" $KvField1
  !insertmacro KV_LABEL_AND_TEXT 20u "C&ity:" "$KvCity" $KvField2
  !insertmacro KV_LABEL_AND_TEXT 38u "&State:" "$KvState" $KvField3
  !insertmacro KV_LABEL_AND_TEXT 56u "&Zip code:" "$KvZip" $KvField4
  !insertmacro KV_LABEL_AND_TEXT 74u "C&ountry:" "$KvCountry" $KvField5
  ${NSD_CreateLabel} 0 92u 28% 12u "Area code, &phone:"
  Pop $0
  ${NSD_CreateText} 30% 90u 15% 12u "$KvAreaCode"
  Pop $KvField6
  ${NSD_CreateText} 47% 90u 53% 12u "$KvPhone"
  Pop $KvField7
  ${NSD_SetFocus} $KvField1
  nsDialogs::Show
FunctionEnd

Function AddressLeave
  ${NSD_GetText} $KvField1 $KvAddress
  ${NSD_GetText} $KvField2 $KvCity
  ${NSD_GetText} $KvField3 $KvState
  ${NSD_GetText} $KvField4 $KvZip
  ${NSD_GetText} $KvField5 $KvCountry
  ${NSD_GetText} $KvField6 $KvAreaCode
  ${NSD_GetText} $KvField7 $KvPhone
FunctionEnd

; The Internet part of the page is for calls through the Internet only.
Function CallsInternetState
  ${NSD_GetState} $KvViaModem $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $0 0
  ${Else}
    StrCpy $0 1
  ${EndIf}
  EnableWindow $KvAsNeeded $0
  EnableWindow $KvFullTime $0
  EnableWindow $KvPermanent $0
  EnableWindow $KvField1 $0
  EnableWindow $KvField2 $0
FunctionEnd

Function CallsChoiceClicked
  Pop $0
  Call CallsInternetState
FunctionEnd

Function CallsPage
  ${If} $KvSettingsKept == "1"
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Waiting for Calls" "How other PCs reach yours to deliver files."
  nsDialogs::Create 1018
  Pop $KvDialog
  ${NSD_CreateGroupBox} 0 0 100% 48u "Accept calls"
  Pop $0
  ${NSD_CreateFirstRadioButton} 8u 11u 90% 10u "Directly &modem-to-modem only"
  Pop $KvViaModem
  ${NSD_CreateAdditionalRadioButton} 8u 23u 90% 10u "Through the &Internet or an intranet only"
  Pop $KvViaInternet
  ${NSD_CreateAdditionalRadioButton} 8u 35u 90% 10u "&Both"
  Pop $KvViaBoth
  ${NSD_CreateGroupBox} 0 52u 100% 88u "Internet calls"
  Pop $0
  ${NSD_CreateFirstRadioButton} 8u 63u 90% 10u "Dial &up as needed"
  Pop $KvAsNeeded
  ${NSD_CreateAdditionalRadioButton} 8u 75u 90% 10u "Keep a &full-time dial-up connection"
  Pop $KvFullTime
  ${NSD_CreateAdditionalRadioButton} 8u 87u 90% 10u "Through my &permanent network connection only"
  Pop $KvPermanent
  ${NSD_CreateLabel} 8u 104u 34% 12u "Address &server:"
  Pop $0
  ${NSD_CreateText} 36% 102u 60% 12u "$KvServer"
  Pop $KvField1
  ${NSD_CreateLabel} 8u 122u 34% 12u "My permanent IP a&ddress:"
  Pop $0
  ${NSD_CreateText} 36% 120u 60% 12u "$KvIPAddress"
  Pop $KvField2

  ${If} $KvAnswerType == "A"
    ${NSD_Check} $KvViaModem
  ${ElseIf} $KvAnswerType == "C"
    ${NSD_Check} $KvViaBoth
  ${Else}
    ${NSD_Check} $KvViaInternet
  ${EndIf}
  ${If} $KvAnswerHow == "A"
    ${NSD_Check} $KvAsNeeded
  ${ElseIf} $KvAnswerHow == "B"
    ${NSD_Check} $KvFullTime
  ${Else}
    ${NSD_Check} $KvPermanent
  ${EndIf}
  ${NSD_OnClick} $KvViaModem CallsChoiceClicked
  ${NSD_OnClick} $KvViaInternet CallsChoiceClicked
  ${NSD_OnClick} $KvViaBoth CallsChoiceClicked
  Call CallsInternetState
  nsDialogs::Show
FunctionEnd

Function CallsLeave
  ${NSD_GetState} $KvViaModem $0
  ${NSD_GetState} $KvViaBoth $1
  ${If} $0 == ${BST_CHECKED}
    StrCpy $KvAnswerType "A"
  ${ElseIf} $1 == ${BST_CHECKED}
    StrCpy $KvAnswerType "C"
  ${Else}
    StrCpy $KvAnswerType "B"
  ${EndIf}
  ${NSD_GetState} $KvAsNeeded $0
  ${NSD_GetState} $KvFullTime $1
  ${If} $0 == ${BST_CHECKED}
    StrCpy $KvAnswerHow "A"
  ${ElseIf} $1 == ${BST_CHECKED}
    StrCpy $KvAnswerHow "B"
  ${Else}
    StrCpy $KvAnswerHow "C"
  ${EndIf}
  ${NSD_GetText} $KvField1 $KvServer
  ${NSD_GetText} $KvField2 $KvIPAddress
FunctionEnd

Function ReceiveBrowse
  Pop $0
  ${NSD_GetText} $KvField1 $1
  nsDialogs::SelectFolderDialog "The folder for the files you receive:" "$1"
  Pop $1
  ${If} $1 != "error"
    ${NSD_SetText} $KvField1 $1
  ${EndIf}
FunctionEnd

Function ReceivePage
  ${If} $KvSettingsKept == "1"
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Receiving Files" "Where the files delivered to you go, and who may deliver them."
  nsDialogs::Create 1018
  Pop $KvDialog
  ${NSD_CreateLabel} 0 0 100% 12u "Put the files I &receive in this folder:"
  Pop $0
  ${NSD_CreateDirRequest} 0 14u 76% 12u "$KvReceiveFolder"
  Pop $KvField1
  ${NSD_CreateBrowseButton} 78% 13u 22% 14u "B&rowse..."
  Pop $0
  ${NSD_OnClick} $0 ReceiveBrowse
  ${NSD_CreateCheckBox} 0 40u 100% 20u "&Admit callers who are not in my phonebook yet (an entry is made for each new caller)"
  Pop $KvField2
  ${If} $KvNewCallers == "A"
    ${NSD_Check} $KvField2
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ReceiveLeave
  ${NSD_GetText} $KvField1 $KvReceiveFolder
  ${NSD_GetState} $KvField2 $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $KvNewCallers "A"
  ${Else}
    StrCpy $KvNewCallers "N"
  ${EndIf}
  ${If} $KvReceiveFolder == ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "Choose the folder for the files you receive."
    Abort
  ${EndIf}
FunctionEnd

; ---- Installing ---------------------------------------------------------------------------
Section "Kestravon+" SecProgram
  Call CloseRunningProgram

  SetOutPath "$INSTDIR"
  File "/oname=kvplus.exe" "${KV_PROGRAM}"
  File "/oname=Setup.dll" "${KV_SETUP_DLL}"
  File "/oname=kvils.dll" "${KV_DIRECTORY_DLL}"
  ; The shell extension, which the program's registration at every start names beside it.
  File "/oname=kvfoldhk.Dll" "${KV_SHELL_EXTENSION_DLL}"
  ; The program's address-server client: a COM component the program creates by its class.
  ; Registered only where no directory component is registered yet (or ours is): a system's
  ; own stays as it is, and the uninstaller removes only a registration this installer made.
  ReadRegStr $0 HKCR "CLSID\${KV_DIRECTORY_CLASS}\InprocServer32" ""
  ${If} $0 == ""
  ${OrIf} $0 == "$INSTDIR\kvils.dll"
    RegDLL "$INSTDIR\kvils.dll"
    StrCpy $KvDirectoryOurs "1"
  ${Else}
    DetailPrint "The directory component registered here stays: $0"
    StrCpy $KvDirectoryOurs "0"
  ${EndIf}
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The answers, which the program's first start takes over.
  ${If} $KvSettingsKept == "1"
    DetailPrint "Your settings stay as they are."
    ReadRegStr $KvReceiveFolder HKLM "${KV_UNINSTALL_KEY}" "ReceiveFolder"
    Goto answered
  ${EndIf}
  WriteRegStr HKCU "${KV_SETUP_KEY}" "DataDir" "$INSTDIR"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Name" "$KvName"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Company" "$KvCompany"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Address" "$KvAddress"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "City" "$KvCity"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "State" "$KvState"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Zip" "$KvZip"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Country" "$KvCountry"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "UniqueName" "$KvUniqueName"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "IPAddress" "$KvIPAddress"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "AreaCode" "$KvAreaCode"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "Phone" "$KvPhone"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "AnswerType" "$KvAnswerType"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "AnswerHow" "$KvAnswerHow"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "ILS" "$KvServer"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "DeliveryFolder" "$KvReceiveFolder"
  WriteRegStr HKCU "${KV_SETUP_KEY}" "AddNewCallers" "$KvNewCallers"
answered:

  WriteRegStr HKLM "${KV_APP_PATH_KEY}" "" "$INSTDIR\kvplus.exe"
  WriteRegStr HKLM "${KV_APP_PATH_KEY}" "Path" "$INSTDIR\"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\${KV_TITLE}"
  CreateShortcut "$SMPROGRAMS\${KV_TITLE}\${KV_TITLE}.lnk" "$INSTDIR\kvplus.exe"
  CreateShortcut "$SMPROGRAMS\${KV_TITLE}\Phonebook.lnk" "$INSTDIR\kvplus.exe" "/b"
  CreateShortcut "$SMPROGRAMS\${KV_TITLE}\Uninstall ${KV_TITLE}.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DisplayName" "${KV_TITLE}"
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "Publisher" "Morvenhal"
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kvplus.exe,0"
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${KV_UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${KV_UNINSTALL_KEY}" "NoRepair" 1
  ; What the uninstaller offers to remove when the user asks.
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "ReceiveFolder" "$KvReceiveFolder"
  WriteRegStr HKLM "${KV_UNINSTALL_KEY}" "DirectoryRegistered" "$KvDirectoryOurs"
SectionEnd

; ---- Uninstalling -------------------------------------------------------------------------
Function un.onInit
  StrCpy $KvRemoveEntries "0"
  StrCpy $KvRemoveReceived "0"
  Push "/REMOVEENTRIES"
  Call un.Argument
  Pop $R1
  ${IfNot} ${Errors}
    StrCpy $KvRemoveEntries "1"
  ${EndIf}
  Push "/REMOVERECEIVED"
  Call un.Argument
  Pop $R1
  ${IfNot} ${Errors}
    StrCpy $KvRemoveReceived "1"
  ${EndIf}
  ReadRegStr $KvReceiveFolder HKLM "${KV_UNINSTALL_KEY}" "ReceiveFolder"
FunctionEnd

Function un.KeepPage
  !insertmacro MUI_HEADER_TEXT "Your Entries and Files" "They stay unless you ask for them to be removed."
  nsDialogs::Create 1018
  Pop $KvDialog
  ${NSD_CreateCheckBox} 0 0 100% 20u "Also remove my &entries and settings (the phonebook and all of the program's settings)"
  Pop $KvField1
  ${NSD_CreateCheckBox} 0 28u 100% 20u "Also remove the &files I received, and their folder:"
  Pop $KvField2
  ${NSD_CreateLabel} 12u 50u 95% 12u "$KvReceiveFolder"
  Pop $0
  ${If} $KvReceiveFolder == ""
    EnableWindow $KvField2 0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function un.KeepLeave
  ${NSD_GetState} $KvField1 $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $KvRemoveEntries "1"
  ${EndIf}
  ${NSD_GetState} $KvField2 $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $KvRemoveReceived "1"
  ${EndIf}
FunctionEnd

; The receive folder is removed only when it is a folder of its own: never a drive's root, nor
; a folder of the system or of the user's profile that holds other things.
Function un.RemoveReceiveFolder
  ${If} $KvReceiveFolder == ""
    Return
  ${EndIf}
  ${GetRoot} "$KvReceiveFolder" $0
  ${If} $0 == $KvReceiveFolder
  ${OrIf} "$0\" == $KvReceiveFolder
  ${OrIf} $KvReceiveFolder == $WINDIR
  ${OrIf} $KvReceiveFolder == $PROFILE
  ${OrIf} $KvReceiveFolder == $DOCUMENTS
  ${OrIf} $KvReceiveFolder == $DESKTOP
  ${OrIf} $KvReceiveFolder == $PROGRAMFILES
  ${OrIf} $KvReceiveFolder == $INSTDIR
    DetailPrint "Kept $KvReceiveFolder: it is not a folder of received files alone."
    Return
  ${EndIf}
  RMDir /r "$KvReceiveFolder"
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningProgram

  ReadRegStr $0 HKLM "${KV_UNINSTALL_KEY}" "DirectoryRegistered"
  ${If} $0 == "1"
    UnRegDLL "$INSTDIR\kvils.dll"
  ${EndIf}
  Delete "$INSTDIR\kvplus.exe"
  Delete "$INSTDIR\Setup.dll"
  Delete "$INSTDIR\kvils.dll"
  ; The shell may hold its extension loaded: then it goes at the next restart.
  Delete /REBOOTOK "$INSTDIR\kvfoldhk.Dll"
  ; The exception logs of the program and of the shell extension.
  Delete "$INSTDIR\Kestravon.exc"
  Delete "$INSTDIR\kvfoldhk.exc"

  SetShellVarContext all
  Delete "$SMPROGRAMS\${KV_TITLE}\${KV_TITLE}.lnk"
  Delete "$SMPROGRAMS\${KV_TITLE}\Phonebook.lnk"
  Delete "$SMPROGRAMS\${KV_TITLE}\Uninstall ${KV_TITLE}.lnk"
  RMDir "$SMPROGRAMS\${KV_TITLE}"

  DeleteRegKey HKLM "${KV_APP_PATH_KEY}"
  ; What the program registered at its starts: the entry files' type and the shell extension.
  DeleteRegKey HKCR ".kvl"
  DeleteRegKey HKCR "Kestravon"
  DeleteRegKey HKCR "CLSID\${KV_SHELL_EXTENSION}"
  DeleteRegKey HKCR "Directory\shellex\CopyHookHandlers\KVLCopyHook"
  DeleteRegKey HKCR "*\shellex\CopyHookHandlers\KVLCopyHook"
  DeleteRegValue HKLM "Software\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved" "${KV_SHELL_EXTENSION}"
  ; Answers no start took over.
  DeleteRegKey HKCU "${KV_SETUP_KEY}"

  ${If} $KvRemoveEntries == "1"
    DeleteRegKey HKCU "${KV_SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "Software\Morvenhal"
  ${EndIf}
  ${If} $KvRemoveReceived == "1"
    Call un.RemoveReceiveFolder
  ${EndIf}

  DeleteRegKey HKLM "${KV_UNINSTALL_KEY}"
  ; The last steps: the folder gone says the uninstaller is done.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
