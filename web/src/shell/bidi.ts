// Reading direction of texts that mix Arabic and Latin. Names and texts from people or the service, placed into
// a sentence of ours, are isolated: a Latin name keeps its order inside an Arabic sentence and an Arabic name
// inside an English one, and neither drags the sentence's punctuation or numbers to its own direction.
//
// In markup a value is isolated by its element (<bdi>, dir="auto" or unicode-bidi: isolate). In plain-text
// places — notices, confirmations, titles, window titles, copied lines — it is wrapped in the Unicode isolates
// below by `isolate`, the one helper for that; figures that must keep their order (dates with times, phone
// numbers) take it too.
const FIRST_STRONG_ISOLATE = '\u2068'
const POP_DIRECTIONAL_ISOLATE = '\u2069'
const LEFT_TO_RIGHT_ISOLATE = '\u2066'
const RIGHT_TO_LEFT_ISOLATE = '\u2067'
const LEFT_TO_RIGHT_MARK = '\u200e'
const RIGHT_TO_LEFT_MARK = '\u200f'

/** The text as one unit of its own direction inside a plain-text sentence. */
export const isolate = (text: string): string => `${FIRST_STRONG_ISOLATE}${text}${POP_DIRECTIONAL_ISOLATE}`

export type TextDirection = 'ltr' | 'rtl' | 'auto'

const LETTER = /\p{L}/u
const RIGHT_TO_LEFT_SCRIPT = /[\u0590-\u08ff\ufb1d-\ufdff\ufe70-\ufeff\u{10800}-\u{10fff}\u{1e800}-\u{1efff}]/u

/**
 * The direction a plain text reads in: that of its first letter outside isolated values, so a sentence that
 * opens with an isolated name still reads in its own language; "auto" when no such letter decides it.
 *
 * The browser's own dir="auto" looks into the isolates of a text node, so a Latin name opening an Arabic
 * sentence would turn the whole sentence left to right; elements showing sentences with isolated values take
 * this instead.
 */
export function textDirection(text: string | null | undefined): TextDirection {
  let depth = 0
  for (const char of text ?? '') {
    if (char === FIRST_STRONG_ISOLATE || char === LEFT_TO_RIGHT_ISOLATE || char === RIGHT_TO_LEFT_ISOLATE) depth++
    else if (char === POP_DIRECTIONAL_ISOLATE) depth = Math.max(0, depth - 1)
    else if (depth > 0) continue
    else if (char === RIGHT_TO_LEFT_MARK) return 'rtl'
    else if (char === LEFT_TO_RIGHT_MARK) return 'ltr'
    else if (LETTER.test(char)) return RIGHT_TO_LEFT_SCRIPT.test(char) ? 'rtl' : 'ltr'
  }
  return 'auto'
}
