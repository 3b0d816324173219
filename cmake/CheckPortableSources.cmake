# Fails when a file that both Linux and Windows compile includes a POSIX-only header or calls a POSIX-only
# function. Such code belongs in a platform file, named for its system: *_posix, *_linux, *_dbus, Xcb* (Linux) and
# *_win, Gdi* (Windows).
#   cmake -DROOT=<tree> [-DSCAN=<folders relative to ROOT, ;-separated>] -P cmake/CheckPortableSources.cmake
# By default it scans src/, tools/ and the shared test sources of the Windows test build (cmake/PlatformLayer.cmake).
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "ROOT is required")
endif()

set(files "")
if(DEFINED SCAN)
  foreach(folder IN LISTS SCAN)
    file(GLOB_RECURSE found "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.c")
    list(APPEND files ${found})
  endforeach()
else()
  file(GLOB_RECURSE files "${ROOT}/src/*.cpp" "${ROOT}/src/*.h" "${ROOT}/src/*.hpp" "${ROOT}/src/*.c"
    "${ROOT}/tools/*.cpp" "${ROOT}/tools/*.h")
  file(READ "${ROOT}/cmake/PlatformLayer.cmake" layer)
  string(REGEX MATCHALL "tests/[A-Za-z0-9_./-]+\\.(cpp|h)" shared_tests "${layer}")
  foreach(test IN LISTS shared_tests)
    list(APPEND files "${ROOT}/${test}")
  endforeach()
endif()
list(REMOVE_DUPLICATES files)

set(header_pattern "^[ \t]*#[ \t]*include[ \t]*<(unistd\\.h|sys/[^>]+|pthread\\.h|fcntl\\.h|dlfcn\\.h|poll\\.h|pwd\\.h|grp\\.h|signal\\.h|termios\\.h|dirent\\.h|spawn\\.h|semaphore\\.h|syslog\\.h|ifaddrs\\.h|netdb\\.h|libgen\\.h|sched\\.h|netinet/[^>]+|arpa/[^>]+|net/[^>]+|netpacket/[^>]+|xcb/[^>]+)>")
set(call_names "fork|vfork|execv|execvp|execve|execl|execlp|waitpid|kill|sigaction|sigemptyset|sigaddset|sigprocmask|signalfd|pthread_[a-z_]+|getuid|geteuid|getgid|getpwuid|getpwnam|setenv|unsetenv|mkdtemp|mkstemp|socketpair|lstat|fchmod|chmod|fchown|chown|fsync|fdatasync|realpath|readlink|symlink|dlopen|dlsym|getifaddrs|inet_pton|inet_ntop|poll|isatty|usleep|getppid")
set(call_pattern "(^|[^A-Za-z0-9_.>:])(::)?(${call_names})[ \t]*\\(")

set(findings 0)
foreach(path IN LISTS files)
  get_filename_component(name "${path}" NAME_WE)
  if(name MATCHES "_(posix|linux|dbus|win)$" OR name MATCHES "^(Xcb|Gdi)")
    continue()
  endif()
  file(RELATIVE_PATH shown "${ROOT}" "${path}")
  file(STRINGS "${path}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(code MATCHES "${header_pattern}")
      message("${shown}:${number}: POSIX-only header <${CMAKE_MATCH_1}>")
      math(EXPR findings "${findings} + 1")
    elseif(code MATCHES "${call_pattern}")
      message("${shown}:${number}: POSIX-only call ${CMAKE_MATCH_3}()")
      math(EXPR findings "${findings} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files scanned)
message("${findings} findings in ${scanned} files")
if(findings GREATER 0)
  message(FATAL_ERROR "${findings} POSIX-only uses in files both systems compile (of ${scanned} scanned): "
    "move them into a platform file")
endif()
message("portable: ${scanned} files both systems compile use no POSIX-only header or call")
