// Only the rows in and near the visible part of a lobby list are drawn: a service may list thousands of rooms
// in one country, and drawing them all makes every search keystroke and every scrolled frame slow. Rows have
// one fixed height (names are cut short on one line), so the rows under a scroll position follow by division;
// two spacers of the right height stand for the rows above and below.

/** A row's height and the gap under it. */
export const ROOM_ROW_HEIGHT = 44
export const ROOM_ROW_GAP = 6
export const ROOM_ROW_PITCH = ROOM_ROW_HEIGHT + ROOM_ROW_GAP
/** Space above the first row and below the last. */
export const ROOM_LIST_PADDING = 10
/** Rows drawn beyond each edge, so a quick scroll does not show empty space. */
export const ROOM_OVERSCAN = 4
/** Assumed height before the list has been laid out (and where there is no layout, as in tests). */
export const UNMEASURED_HEIGHT = 1200

export interface RoomWindow {
  start: number
  end: number
  /** Space above the first drawn row and below the last one, padding included. */
  before: number
  after: number
}

/** The rows to draw of `count` for a scroll position and viewport height. */
export function roomWindow(count: number, scrollTop: number, viewportHeight: number): RoomWindow {
  const height = viewportHeight > 0 ? viewportHeight : UNMEASURED_HEIGHT
  const top = Math.max(0, scrollTop - ROOM_LIST_PADDING)
  const start = Math.min(count, Math.max(0, Math.floor(top / ROOM_ROW_PITCH) - ROOM_OVERSCAN))
  const end = Math.min(count, Math.ceil((top + height) / ROOM_ROW_PITCH) + ROOM_OVERSCAN)
  return {
    start,
    end: Math.max(start, end),
    before: ROOM_LIST_PADDING + start * ROOM_ROW_PITCH,
    after: ROOM_LIST_PADDING + (count - Math.max(start, end)) * ROOM_ROW_PITCH,
  }
}
