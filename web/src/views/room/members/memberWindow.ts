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

/** Top of every row and, at the end, the total height: tops[i] is where row i starts. */
export function rowTops(tall: readonly boolean[]): Float64Array {
  const tops = new Float64Array(tall.length + 1)
  for (let i = 0; i < tall.length; i++) tops[i + 1] = tops[i] + (tall[i] ? TALL_ROW_HEIGHT : ROW_HEIGHT)
  return tops
}

/** Index of the row that contains the offset `y` (the last row for offsets past the end). */
function rowAt(tops: Float64Array, y: number): number {
  let low = 0
  let high = tops.length - 2
  while (low < high) {
    const mid = (low + high + 1) >> 1
    if (tops[mid] <= y) low = mid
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
export function rowWindow(tops: Float64Array, scrollTop: number, viewportHeight: number): RowWindow {
  const count = tops.length - 1
  if (count <= 0) return { start: 0, end: 0, before: 0, after: 0 }
  const height = viewportHeight > 0 ? viewportHeight : UNMEASURED_HEIGHT
  const start = Math.max(0, rowAt(tops, Math.max(0, scrollTop)) - OVERSCAN_ROWS)
  const end = Math.min(count, rowAt(tops, scrollTop + height) + 1 + OVERSCAN_ROWS)
  return { start, end, before: tops[start], after: tops[count] - tops[end] }
}
