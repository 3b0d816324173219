// Only the rows in and near the visible part of the member list are drawn. A room can hold thousands of
// members while its floor and presence change many times a second; drawing every row on each change would
// keep the page busy, so the list draws a window of rows between two spacers of the right height.

export const ROW_HEIGHT = 40
/** Rows of bold VIPs carry a bio line and a large crown. */
export const TALL_ROW_HEIGHT = 55
/** Rows drawn beyond each edge, so a quick scroll does not show empty space. */
export const OVERSCAN_ROWS = 8
/** Assumed height before the list has been laid out (and where there is no layout, as in tests). */
export const UNMEASURED_HEIGHT = 1200

/**
 * The heights of the list: how many rows, and which of them (in increasing order) are tall. Tall rows are
 * rare, so this is all a window needs, and it costs next to nothing to work out again on every change.
 */
export interface RowHeights {
  count: number
  tall: readonly number[]
}

export function rowHeights<T>(rows: readonly T[], isTall: (row: T) => boolean): RowHeights {
  const tall: number[] = []
  for (let i = 0; i < rows.length; i++) if (isTall(rows[i])) tall.push(i)
  return { count: rows.length, tall }
}

/** Where row i starts; rowTop(h, h.count) is the height of the whole list. */
export function rowTop(h: RowHeights, i: number): number {
  // Tall rows before i: the first index in `tall` that is not below i.
  let low = 0
  let high = h.tall.length
  while (low < high) {
    const mid = (low + high) >> 1
    if (h.tall[mid] < i) low = mid + 1
    else high = mid
  }
  return i * ROW_HEIGHT + low * (TALL_ROW_HEIGHT - ROW_HEIGHT)
}

/** Index of the row that contains the offset `y` (the last row for offsets past the end). */
function rowAt(h: RowHeights, y: number): number {
  let low = 0
  let high = h.count - 1
  while (low < high) {
    const mid = (low + high + 1) >> 1
    if (rowTop(h, mid) <= y) low = mid
    else high = mid - 1
  }
  return Math.max(0, low)
}

export interface RowWindow {
  start: number
  end: number
  before: number
  after: number
}

/** The rows to draw for a scroll position and viewport height, with the space above and below them. */
export function rowWindow(h: RowHeights, scrollTop: number, viewportHeight: number): RowWindow {
  const { count } = h
  if (count <= 0) return { start: 0, end: 0, before: 0, after: 0 }
  const height = viewportHeight > 0 ? viewportHeight : UNMEASURED_HEIGHT
  const start = Math.max(0, rowAt(h, Math.max(0, scrollTop)) - OVERSCAN_ROWS)
  const end = Math.min(count, rowAt(h, scrollTop + height) + 1 + OVERSCAN_ROWS)
  const before = rowTop(h, start)
  return { start, end, before, after: rowTop(h, count) - rowTop(h, end) }
}
