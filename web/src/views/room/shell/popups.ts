// Menus and popups of the room page close together: opening one closes the others, and a click elsewhere
// closes each one it lies outside of. Every popup registers how it closes and which clicks leave it open.

/** Elements inside which a click leaves the member selection alone (member list, staff tools, menus, dialogs). */
export const KEEPS_SELECTION_ATTRIBUTE = 'data-room-keeps-selection'
/** Every context menu of the room (member menu, message menus) carries this class. */
export const CONTEXT_MENU_CLASS = 'room-context-menu'
/** Sender names in the chat open the member menu; a click on one must not close it again. */
export const SENDER_NAME_ATTRIBUTE = 'data-room-sender'

export interface PopupEntry {
  close(): void
  /** True when a click on `target` should close this popup. */
  closesOnClick(target: Element): boolean
}

export function createPopups() {
  const entries = new Set<PopupEntry>()
  return {
    /** Returns the function that unregisters the popup. */
    register(entry: PopupEntry): () => void {
      entries.add(entry)
      return () => entries.delete(entry)
    },
    closeAll(): void {
      for (const entry of entries) entry.close()
    },
    /** The page-wide click: each popup the click lies outside of closes. */
    onPageClick(target: Element): void {
      for (const entry of entries) if (entry.closesOnClick(target)) entry.close()
    },
  }
}

export type Popups = ReturnType<typeof createPopups>

export const isInside = (target: Element, selector: string) => target.closest(selector) !== null
