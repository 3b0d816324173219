// The shape of a chat list as the page holds and draws it. A list keeps at most as many lines as the room's
// store keeps messages: a busy room would otherwise grow the page by every line of the session. Each change
// makes a new list (the lines themselves are shared), so the view can tell in one comparison whether it has
// anything to draw. The view draws a list as blocks of lines: a new line then redraws the last block only,
// never the whole list.
import type { ChatEntry } from './chatEntries'

/** Lines a block holds at most; a line's block follows from its key, so it stays put as the list moves. */
export const LINES_PER_BLOCK = 32

/** The list with `entries` added at its end, keeping its newest `cap` lines. */
export function appendCapped<T>(list: readonly T[], entries: readonly T[], cap: number): T[] {
  const total = list.length + entries.length
  // Copies by `concat` and `slice`, not by spreading: a spread walks the list element by element wherever the
  // engine has not compiled the caller, which a handler run a few times a second rarely is.
  if (total <= cap) return list.concat(entries)
  const drop = total - cap
  return drop >= list.length ? entries.slice(entries.length - cap) : list.slice(drop).concat(entries)
}

/** The list with the line of `id` replaced by `change(line)`; the same list when there is no such line. */
export function replaceLine(list: readonly ChatEntry[], id: ChatEntry['id'], change: (line: ChatEntry) => ChatEntry): readonly ChatEntry[] {
  const at = list.findIndex((line) => line.id === id)
  if (at < 0) return list
  const next = list.slice()
  next[at] = change(list[at])
  return next
}

export interface LineBlock {
  /** Unique in the list, and the same for as long as the block's first lines stay. */
  id: string
  lines: readonly ChatEntry[]
}

const sameLines = (a: readonly ChatEntry[], b: readonly ChatEntry[]) => a.length === b.length && a.every((line, i) => line === b[i])

/**
 * The lines in blocks of consecutive lines that share `floor(key / size)`. A block whose lines are what they were
 * in `previous` is the very same object, so it is not drawn again.
 */
export function blocksOf(lines: readonly ChatEntry[], previous: readonly LineBlock[] = [], size = LINES_PER_BLOCK): LineBlock[] {
  const before = new Map(previous.map((block) => [block.id, block]))
  const blocks: LineBlock[] = []
  const used = new Set<string>()
  let start = 0
  while (start < lines.length) {
    const group = Math.floor(lines[start].key / size)
    let end = start + 1
    while (end < lines.length && Math.floor(lines[end].key / size) === group) end++
    // Lines held back while the text was paused come after newer ones: a group seen already gets a key of its own.
    let id = String(group)
    if (used.has(id)) id = `${group}:${lines[start].key}`
    used.add(id)
    const run = lines.slice(start, end)
    const kept = before.get(id)
    blocks.push(kept && sameLines(kept.lines, run) ? kept : { id, lines: run })
    start = end
  }
  return blocks
}
