import { describe, expect, it } from 'vitest'
import { isolate, textDirection } from './bidi'
import { countWithWord } from './countWord'

describe('the reading direction of a plain text', () => {
  it.each([
    ['an Arabic sentence', 'غادر الغرفة', 'rtl'],
    ['an English sentence', 'left the room', 'ltr'],
    ['an Arabic sentence that opens with an isolated Latin name', `${isolate('Test Guest')} لا يقبل الرسائل الخاصة.`, 'rtl'],
    ['an English sentence that opens with an isolated Arabic name', `${isolate('ضيف تجربة Test')} does not accept private messages.`, 'ltr'],
    ['isolates inside isolates', `${isolate(`Sam ${isolate('سامي')}`)} غادر`, 'rtl'],
    ['figures and punctuation before the first letter', '12:30 — «Korvex»', 'ltr'],
    ['a right-to-left mark', '\u200f12:30', 'rtl'],
    ['nothing but an isolated name', isolate('سارا'), 'auto'],
    ['figures only', '1,234 / 5', 'auto'],
    ['nothing', null, 'auto'],
  ])('%s: %s', (_case, text, direction) => {
    expect(textDirection(text)).toBe(direction)
  })
})

describe('a count with the word for what it counts', () => {
  it.each([
    [3, 'rooms', '3 rooms'],
    [3, 'الغرف:', 'الغرف: 3'],
    [11, 'الغرف:', 'الغرف: 11'],
  ])('%s with "%s" reads "%s"', (count, word, text) => {
    expect(countWithWord(count, word)).toBe(text)
  })
})
