#pragma once

#include <functional>
#include <windows.h>

namespace korvex::framework {

/// How long an event after which Windows ends the process waits for the program to end by itself, writing
/// out web storage first. Windows allows a console about five seconds, a session end a little more.
inline constexpr DWORD kTerminationGraceMs = 4500;

/// Windows' polite termination requests: console control events (Ctrl+C, Ctrl+Break, console closed, logoff,
/// shutdown) and the end of the Windows session, seen by a hidden top-level window on its own thread.
/// `request` runs on a system thread, once per event; it only has to hand the request to the main thread.
/// Events after which Windows ends the process as soon as they are answered are held back for `graceMs` (the
/// process normally ends sooner). Process-wide: a second call replaces the handler. False when neither source
/// could be watched.
bool watchTerminationEvents(std::function<void()> request, DWORD graceMs = kTerminationGraceMs);

/// The handler given to SetConsoleCtrlHandler.
BOOL WINAPI terminationConsoleEvent(DWORD type);

/// The hidden window that hears about the session's end; null until watching started.
HWND terminationSessionWindow();

} // namespace korvex::framework
