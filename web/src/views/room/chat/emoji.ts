// The emoji set: 159 animated pictures under the codes 1 to 160 (72 has none), written in text as a colon,
// the number and a full stop (":14."). Pictures lie in four folders of the web assets, one per picker tab;
// the picture 40 lies in the first two, and the first is used.
import type { RichNode } from './richText'

export const EMOJI_COUNT = 160
export const EMOJIS_PER_MESSAGE = 5
const WITHOUT_PICTURE = new Set([72])
const PER_FOLDER = 40

const folderOf = (n: number) => Math.ceil(n / PER_FOLDER)

/** Code number to picture address. */
export const EMOJI_TABLE: ReadonlyMap<number, string> = new Map(
  Array.from({ length: EMOJI_COUNT }, (_, i) => i + 1)
    .filter((n) => !WITHOUT_PICTURE.has(n))
    .map((n) => [n, `/img/simles/${folderOf(n)}/${n}.gif`] as const),
)

/** The picture of code n, or "" when it has none. */
export function getEmojiPath(n: number): string {
  return EMOJI_TABLE.get(n) ?? ''
}

export const emojiCode = (n: number) => `:${n}.`

/** The picker's tabs: catalogue name and the first code of its 40. */
export const EMOJI_TABS = Object.freeze([
  { name: 'smileys', first: 1 },
  { name: 'animals', first: 41 },
  { name: 'food', first: 81 },
  { name: 'activities', first: 121 },
] as const)

/** The 40 codes of a picker tab. */
export const emojiTabCodes = (tab: number): number[] => Array.from({ length: PER_FOLDER }, (_, i) => tab * PER_FOLDER + i + 1)

const CODE = /:(\d+)\./g
const LINE_BREAK = /\r\n|\r|\n/

export interface EmojiOptions {
  /** Most pictures in one text; later codes stay as written. */
  limit?: number
  /** Line breaks become <br> (messages); otherwise they stay in the text. */
  lineBreaks?: boolean
}

function pushText(out: RichNode[], text: string, lineBreaks: boolean): void {
  if (!text) return
  if (!lineBreaks) {
    out.push(text)
    return
  }
  text.split(LINE_BREAK).forEach((line, i) => {
    if (i > 0) out.push({ tag: 'br' })
    if (line) out.push(line)
  })
}

/** A text with its emoji codes as pictures, in order of appearance, up to `limit` pictures. */
export function parseMessageWithEmojis(text: string, { limit = EMOJIS_PER_MESSAGE, lineBreaks = true }: EmojiOptions = {}): RichNode[] {
  const out: RichNode[] = []
  let shown = 0
  let last = 0
  for (const match of text.matchAll(CODE)) {
    const src = shown < limit ? getEmojiPath(Number(match[1])) : ''
    if (!src) continue
    const at = match.index ?? 0
    pushText(out, text.slice(last, at), lineBreaks)
    out.push({ tag: 'img', class: 'message-emoji', src, alt: match[0] })
    shown += 1
    last = at + match[0].length
  }
  pushText(out, text.slice(last), lineBreaks)
  return out
}
