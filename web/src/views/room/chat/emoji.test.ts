import { describe, expect, it } from 'vitest'
import { EMOJI_TABLE, emojiTabCodes, getEmojiPath, parseMessageWithEmojis } from './emoji'
import { richText, type RichNode } from './richText'

const pictures = (nodes: RichNode[]) => nodes.filter((n) => typeof n === 'object' && n.tag === 'img').map((n) => (n as { alt: string }).alt)

describe('the emoji table', () => {
  it('holds 159 pictures: every code from 1 to 160 but 72', () => {
    expect(EMOJI_TABLE.size).toBe(159)
    expect(getEmojiPath(72)).toBe('')
    expect(getEmojiPath(0)).toBe('')
    expect(getEmojiPath(161)).toBe('')
  })

  it.each([
    [1, '/img/simles/1/1.gif'],
    [40, '/img/simles/1/40.gif'],
    [41, '/img/simles/2/41.gif'],
    [71, '/img/simles/2/71.gif'],
    [80, '/img/simles/2/80.gif'],
    [81, '/img/simles/3/81.gif'],
    [121, '/img/simles/4/121.gif'],
    [160, '/img/simles/4/160.gif'],
  ])('code %i lies at %s', (code, path) => {
    expect(getEmojiPath(code)).toBe(path)
  })

  it('each picker tab holds forty codes in order', () => {
    expect(emojiTabCodes(0)).toEqual(Array.from({ length: 40 }, (_, i) => i + 1))
    expect(emojiTabCodes(3)[39]).toBe(160)
  })
})

describe('emoji in a line', () => {
  it('seven codes show five pictures and the last two codes as text', () => {
    const nodes = parseMessageWithEmojis(':1.:2. :3.:4.:5.:6. and :7.')
    expect(pictures(nodes)).toEqual([':1.', ':2.', ':3.', ':4.', ':5.'])
    expect(richText(nodes)).toBe(':1.:2. :3.:4.:5.:6. and :7.')
    expect(nodes.filter((n) => typeof n === 'string')).toEqual([' ', ':6. and :7.'])
  })

  it('code 72 stays text and does not count toward the five', () => {
    const nodes = parseMessageWithEmojis(':72.:1.:2.:3.:4.:5.')
    expect(pictures(nodes)).toEqual([':1.', ':2.', ':3.', ':4.', ':5.'])
    expect(nodes[0]).toBe(':72.')
  })

  it('codes out of range and look-alikes stay as written', () => {
    expect(parseMessageWithEmojis(':161. :0. :a. :12 :.')).toEqual([':161. :0. :a. :12 :.'])
  })

  it('line breaks become breaks in messages, and stay in the text otherwise', () => {
    expect(parseMessageWithEmojis('a\nb\r\n:1.')).toEqual(['a', { tag: 'br' }, 'b', { tag: 'br' }, expect.objectContaining({ alt: ':1.' })])
    expect(parseMessageWithEmojis('a\nb', { lineBreaks: false })).toEqual(['a\nb'])
  })

  it('markup in a text stays text', () => {
    expect(parseMessageWithEmojis('<img src=x onerror=alert(1)>:1.')).toEqual([
      '<img src=x onerror=alert(1)>',
      { tag: 'img', class: 'message-emoji', src: '/img/simles/1/1.gif', alt: ':1.' },
    ])
  })
})
