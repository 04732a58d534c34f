# The Windows program's folder: what quelvaro.exe loads, placed beside it at
# install time, and nothing else. The Qt DLLs it links (and those they link),
# the Windows platform plugin, the QML modules the view imports (each one's
# qmldir and plugin: their QML is compiled into the plugins), the mingw-w64
# runtime, and a qt.conf that points Qt at them. Every DLL is stripped.
#
# Works where the program is cross-built with mingw-w64: the DLLs' imports are
# read with the toolchain's objdump, so nothing of Windows has to run.

function(quelvaro_deploy_windows target)
    get_target_property(qt_bin Qt6::Core IMPORTED_LOCATION_RELEASE)
    if(NOT qt_bin)
        get_target_property(qt_bin Qt6::Core IMPORTED_LOCATION)
    endif()
    get_filename_component(qt_bin "${qt_bin}" DIRECTORY)
    get_filename_component(qt_prefix "${qt_bin}" DIRECTORY)
    # The mingw-w64 runtime: libstdc++ and libgcc beside the compiler,
    # winpthread in the target's own library folder.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                    OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                    OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(stdcxx_dir "${stdcxx}" DIRECTORY)
    get_filename_component(winpthread_dir "${winpthread}" DIRECTORY)
    set(search_dirs "${qt_bin}" "${stdcxx_dir}" "${winpthread_dir}" /usr/x86_64-w64-mingw32/lib)
    if(NOT CMAKE_OBJDUMP OR NOT CMAKE_STRIP)
        message(FATAL_ERROR "The Windows folder needs the toolchain's objdump and strip")
    endif()

    set(script "${CMAKE_CURRENT_BINARY_DIR}/deploy_${target}.cmake")
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/deploy-files.cmake.in" "${script}" @ONLY)
    install(CODE "set(QUELVARO_DEPLOY_EXE \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")
set(QUELVARO_QMLIMPORTSCANNER \"$<TARGET_FILE:Qt6::qmlimportscanner>\")")
    install(SCRIPT "${script}")
endfunction()
