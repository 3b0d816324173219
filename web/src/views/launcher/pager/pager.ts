// The launcher's long lists (points history, tickets, purchases, root accounts, online users, root bans) are
// shown ten rows a page with one shared pager: page arithmetic, the page buttons with their gaps, and the
// rule for going to a page.

export const HISTORY_PAGE_SIZE = 10

export const PAGE_GAP = '…'

export type PagerEntry = number | typeof PAGE_GAP

/** Rows divided by ten, rounded up, at least 1. */
export function pageCount(list: readonly unknown[] | null | undefined): number {
  return Math.max(1, Math.ceil((list?.length ?? 0) / HISTORY_PAGE_SIZE))
}

/** The rows page `page` (counted from 1) shows. */
export function pageSlice<T>(list: readonly T[] | null | undefined, page: number): T[] {
  return (list ?? []).slice(HISTORY_PAGE_SIZE * (page - 1), HISTORY_PAGE_SIZE * page)
}

/**
 * The pager bar's entries: the first and last pages and the pages next to the current one, every run of other
 * pages shown as one gap.
 */
export function buildPageList(current: number, total: number): PagerEntry[] {
  if (total <= 1) return [1]
  const entries: PagerEntry[] = []
  for (let page = 1; page <= total; page++) {
    const shown = page === 1 || page === total || (page >= current - 1 && page <= current + 1)
    const last = entries[entries.length - 1]
    if (shown) {
      if (last !== page) entries.push(page)
    } else if (last !== PAGE_GAP) {
      entries.push(PAGE_GAP)
    }
  }
  return entries
}

/** The page to go to: the value as a number (1 when it is none, or 0), rounded down, within 1 … total. */
export function clampPage(value: unknown, total: number): number {
  const n = Number(value)
  const page = Number.isFinite(n) && n !== 0 ? Math.floor(n) : 1
  return Math.min(Math.max(page, 1), Math.max(1, total))
}
