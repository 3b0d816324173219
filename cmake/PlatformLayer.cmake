# The Windows back ends that need no Qt, and their GoogleTest suites, as Windows executables: the cross build
# (cmake/mingw-w64-x86_64.cmake) that scripts/test.sh runs under Wine. Code that needs a library Debian has only
# for Linux (libsodium, the image encoders, Qt) stays out: it is portable and tested by the Linux build.
if(NOT WIN32)
  message(FATAL_ERROR "KORVEX_PLATFORM_LAYER_ONLY builds the Windows back ends: configure with "
    "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake")
endif()

# GoogleTest from Debian's source package, compiled for the target like everything else here.
set(KORVEX_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources to build for the target")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${KORVEX_GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL)

# Start-up's folders and threads, the machine identity, keep-awake and termination requests.
add_library(korvex_platform_core STATIC
  src/framework/GraphicsDevices_win.cpp
  src/framework/TerminationEvents_win.cpp
  src/lib/AppFolder_win.cpp
  src/lib/ContextThread_win.cpp
  src/fingerprint/MachineIdentity_win.cpp
  src/power/KeepAwake.cpp
  src/power/KeepAwakeWorker.cpp
  src/power/PowerRequests_win.cpp)
target_include_directories(korvex_platform_core PUBLIC src)
target_link_libraries(korvex_platform_core PUBLIC korvex_common Threads::Threads ${KORVEX_CORE_PLATFORM_LIBRARIES})

# korvex_windows_test(<name> SOURCES <files> LIBRARIES <targets>): one test executable run under Wine. Every
# test source here that is not named for Windows is the same file the Linux build runs.
set(KORVEX_WINDOWS_TESTS "" CACHE INTERNAL "")
function(korvex_windows_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  # Test sources are compiled for checking, not for speed (as in the Linux build).
  target_compile_options(${name} PRIVATE -Og)
  set(KORVEX_WINDOWS_TESTS ${KORVEX_WINDOWS_TESTS} ${name} CACHE INTERNAL "")
endfunction()

korvex_windows_test(korvex_platform_core_tests
  SOURCES
    tests/common/Base64Test.cpp
    tests/common/Utf8TextTest.cpp
    tests/unit/AppFolderTest.cpp
    tests/unit/ContextThreadTest.cpp
    tests/unit/KeepAwakeTest.cpp
    tests/unit/MachineIdentityTest.cpp
    tests/windows/EmbeddedDataWinTest.cpp
    tests/windows/MachineIdentityWinTest.cpp
    tests/windows/PowerRequestsWinTest.cpp
    tests/windows/ProgramResourceWinTest.cpp
    tests/windows/TerminationEventsWinTest.cpp
  LIBRARIES korvex_platform_core version)
# The program's own icon and version resource, and payloads as resources the way MSVC builds carry the bundle
# (here the manifest stands in for it), so the tests above can read them back.
include(cmake/WindowsResource.cmake)
korvex_windows_resource(korvex_platform_core_tests)
set(KORVEX_BUNDLE_BIN "${CMAKE_SOURCE_DIR}/korvex.conf.json")
set(KORVEX_ICON_RGBA "${CMAKE_SOURCE_DIR}/src/icons/32x32.rgba")
configure_file(src/lib/embedded_data.rc.in "${CMAKE_BINARY_DIR}/generated/embedded_data.rc" @ONLY)
target_sources(korvex_platform_core_tests PRIVATE src/lib/EmbeddedData_win.cpp "${CMAKE_BINARY_DIR}/generated/embedded_data.rc")
target_compile_definitions(korvex_platform_core_tests PRIVATE KORVEX_MANIFEST_PATH="${CMAKE_SOURCE_DIR}/korvex.conf.json")

# The vault's private folder, the sign-in's loopback listener, the updater's install and the capture back end.
add_library(korvex_platform_vault STATIC src/vault/PrivateFolder_win.cpp)
target_include_directories(korvex_platform_vault PUBLIC src)
target_link_libraries(korvex_platform_vault PUBLIC advapi32)
korvex_windows_test(korvex_platform_vault_tests
  SOURCES tests/vault/PrivateFolderTest.cpp tests/windows/PrivateFolderWinTest.cpp
  LIBRARIES korvex_platform_vault)

add_library(korvex_platform_screen_sources STATIC src/screen_sources/CaptureBackend_win.cpp)
target_include_directories(korvex_platform_screen_sources PUBLIC src)
target_link_libraries(korvex_platform_screen_sources PUBLIC korvex_common dwmapi gdi32 user32)
korvex_windows_test(korvex_platform_screen_sources_tests
  SOURCES tests/windows/GdiCaptureBackendWinTest.cpp
  LIBRARIES korvex_platform_screen_sources)

add_library(korvex_platform_google_auth STATIC
  src/google_auth/GoogleSignIn.cpp src/google_auth/Loopback_win.cpp src/google_auth/OAuthText.cpp)
target_include_directories(korvex_platform_google_auth PUBLIC src)
target_link_libraries(korvex_platform_google_auth PUBLIC korvex_common ws2_32 shell32 ole32)
korvex_windows_test(korvex_platform_google_auth_tests
  SOURCES tests/google_auth/OAuthTextTest.cpp tests/google_auth/SignInFlowTest.cpp
  LIBRARIES korvex_platform_google_auth)

add_library(korvex_platform_updater STATIC src/updater/ProgramInstaller_win.cpp src/updater/PartialDownloads.cpp)
target_include_directories(korvex_platform_updater PUBLIC src)
target_link_libraries(korvex_platform_updater PUBLIC korvex_common advapi32)
korvex_windows_test(korvex_platform_updater_tests
  SOURCES tests/updater/ProgramInstallerTest.cpp tests/windows/ProgramInstallerWinTest.cpp
  LIBRARIES korvex_platform_updater)

# What scripts/test.sh runs, one executable per line.
set(KORVEX_WINDOWS_TEST_FILES "")
foreach(test IN LISTS KORVEX_WINDOWS_TESTS)
  list(APPEND KORVEX_WINDOWS_TEST_FILES "$<TARGET_FILE:${test}>")
endforeach()
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/windows-tests.txt" CONTENT "$<JOIN:${KORVEX_WINDOWS_TEST_FILES},\n>\n")
