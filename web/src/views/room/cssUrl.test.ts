import { describe, expect, it } from 'vitest'
import { cssUrl } from './cssUrl'

describe('an address as a CSS url()', () => {
  it.each([
    ['/avatars/12.png', 'url("/avatars/12.png")'],
    ['http://h/a b(1).png', 'url("http://h/a b(1).png")'],
    // A quote, a backslash or a line break would end the quoted text early and let the rest be read as CSS.
    ['x"); color: red; --y: ("', 'url("x\\22 ); color: red; --y: (\\22 ")'],
    ['a\\"b', 'url("a\\5c \\22 b")'],
    ['a\nb\rc\fd', 'url("a\\a b\\d c\\c d")'],
  ])('%j', (address, value) => {
    expect(cssUrl(address)).toBe(value)
  })
})
