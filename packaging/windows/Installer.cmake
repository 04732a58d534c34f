# The Windows installer: for the current user only, so no administrator
# rights are asked; into %LOCALAPPDATA%\Programs\Quelvaro, with a Start-menu
# entry, an entry under Settings > Apps and an uninstaller.
#
# CPack's own NSIS script asks for administrator rights and installs for all
# users when it gets them. It is used here with exactly those choices turned
# to the current user; if a CMake release changes the lines in question, the
# configure step stops rather than build an installer that asks for rights.

set(CPACK_PACKAGE_EXECUTABLES quelvaro Quelvaro)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Quelvaro)
set(CPACK_NSIS_PACKAGE_NAME Quelvaro)
set(CPACK_NSIS_DISPLAY_NAME Quelvaro)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_INSTALLED_ICON_NAME ${CMAKE_INSTALL_BINDIR}\\\\quelvaro.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_CURRENT_LIST_DIR}/../../icons/icon.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_CURRENT_LIST_DIR}/../../icons/icon.ico)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN quelvaro.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The program is 64-bit only, and so is its installer.
string(APPEND CPACK_NSIS_DEFINES "\nTarget amd64-unicode")

# Asks a running Quelvaro to close (its window takes WM_CLOSE as the close
# button) and waits up to five seconds for the window to go, then up to ten
# for the process to end: until then Windows keeps its program and DLLs in
# use, and they could be neither removed nor replaced. The program's file
# can be deleted once no process runs it (it goes now, as the uninstall or
# the new install would take it next).
set(quelvaro_close_running [=[
!macro QUELVARO_CLOSE_RUNNING
  Push $0
  Push $1
  StrCpy $1 0
  quelvaro_close_loop:
    FindWindow $0 "" "Quelvaro"
    IntCmp $0 0 quelvaro_closed
    SendMessage $0 0x0010 0 0 /TIMEOUT=2000
    Sleep 100
    IntOp $1 $1 + 1
    IntCmp $1 50 quelvaro_closed quelvaro_close_loop quelvaro_closed
  quelvaro_closed:
  StrCpy $1 0
  quelvaro_exit_loop:
    ClearErrors
    Delete "$INSTDIR\quelvaro.exe"
    IfErrors 0 quelvaro_exited
    Sleep 100
    IntOp $1 $1 + 1
    IntCmp $1 100 quelvaro_exited quelvaro_exit_loop quelvaro_exited
  quelvaro_exited:
  ClearErrors
  Pop $1
  Pop $0
!macroend
]=])
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!insertmacro QUELVARO_CLOSE_RUNNING")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "!insertmacro QUELVARO_CLOSE_RUNNING")

file(READ ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in nsis_script)
foreach(change IN ITEMS
        # No elevation prompt.
        "RequestExecutionLevel admin|RequestExecutionLevel user"
        # An administrator's account still installs for that user alone.
        "StrCmp $1 \"Admin\"|StrCmp $1 \"-\""
        "StrCmp $1 \"Power\"|StrCmp $1 \"-\""
        # The per-user default folder: Programs in the local app data, as
        # other per-user programs, rather than the Documents folder.
        "$DOCUMENTS\\@CPACK_PACKAGE_INSTALL_DIRECTORY@|@CPACK_NSIS_INSTALL_ROOT@\\@CPACK_PACKAGE_INSTALL_DIRECTORY@"
        # An earlier install is found where this one writes its uninstall
        # entry, the current user's registry; the running program is closed
        # before the earlier version is removed, which cannot remove the
        # files of a running program.
        "ReadRegStr $0 HKLM \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall|ReadRegStr $0 HKCU \"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
        "uninst:\n  ClearErrors|uninst:\n  !insertmacro QUELVARO_CLOSE_RUNNING\n  ClearErrors"
        # Defined before its first use (the file opens with a byte-order mark).
        "  !define VERSION |${quelvaro_close_running}\n  !define VERSION ")
    string(REPLACE "|" ";" change "${change}")
    list(GET change 0 from)
    list(GET change 1 to)
    string(FIND "${nsis_script}" "${from}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "CPack's NSIS script has no '${from}' any more: "
                            "review packaging/windows/Installer.cmake")
    endif()
    string(REPLACE "${from}" "${to}" nsis_script "${nsis_script}")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/nsis/NSIS.template.in "${nsis_script}")
# CPack looks for its script in the module path first.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_BINARY_DIR}/nsis)
