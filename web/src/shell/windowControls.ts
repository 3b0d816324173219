// The title-bar buttons of the frameless windows, and the room-window operations the launcher needs,
// behind one composable. Outside the desktop host every operation quietly does nothing.
import { currentWindow, isDesktopHost, type HostWindow } from './host'
import { getActiveRoomMeta, hasOpenRoomWindow, openRoomWindow } from './roomWindows'

let lookup: Promise<HostWindow> | null = null

// Looked up once; a failed lookup is dropped so the next press tries again.
function thisWindow(): Promise<HostWindow> {
  if (!lookup) {
    const attempt = currentWindow()
    lookup = attempt
    attempt.catch(() => {
      if (lookup === attempt) lookup = null
    })
  }
  return lookup
}

type Operation = 'minimize' | 'toggleMaximize' | 'close'

const busy: Record<Operation, boolean> = { minimize: false, toggleMaximize: false, close: false }

// A second press while the same operation is still running is ignored; host errors are not shown.
function guarded(operation: Operation, run: (win: HostWindow) => Promise<void>): () => Promise<void> {
  return async () => {
    if (!isDesktopHost() || busy[operation]) return
    busy[operation] = true
    try {
      await run(await thisWindow())
    } catch {
      // The user sees nothing; the window simply stays as it was.
    } finally {
      busy[operation] = false
    }
  }
}

const minimize = guarded('minimize', (win) => win.minimize())

const toggleMaximize = guarded('toggleMaximize', async (win) => {
  if (await win.isMaximized()) {
    await win.unmaximize()
    await win.center()
  } else {
    await win.maximize()
  }
})

const close = guarded('close', (win) => win.close())

export function useWindowControls() {
  return {
    minimize,
    toggleMaximize,
    close,
    isDesktopHost: isDesktopHost(),
    openRoomWindow,
    hasOpenRoomWindow,
    getActiveRoomMeta,
  }
}
