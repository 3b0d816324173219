import { describe, expect, it } from 'vitest'
import { ROOM_LIST_PADDING as PAD, ROOM_OVERSCAN as OVER, ROOM_ROW_PITCH as PITCH, roomWindow, UNMEASURED_HEIGHT } from './roomWindow'

describe('the drawn part of a lobby list', () => {
  it.each([
    ['the top of 5,000 rooms', 5000, 0, 500, { start: 0, end: 10 + OVER }],
    ['scrolled to row 1,000', 5000, PAD + 1000 * PITCH, 500, { start: 1000 - OVER, end: 1010 + OVER }],
    ['scrolled half a row into row 1,000', 5000, PAD + 1000 * PITCH + 25, 500, { start: 1000 - OVER, end: 1011 + OVER }],
    ['the bottom', 5000, PAD * 2 + 5000 * PITCH - 500, 500, { start: 4990 - OVER, end: 5000 }],
    ['scrolled past the end of a list that shrank', 10, 99_999, 500, { start: 10, end: 10 }],
    ['a short list is drawn whole', 4, 0, 500, { start: 0, end: 4 }],
    ['an empty list', 0, 0, 500, { start: 0, end: 0 }],
    ['before layout a default height applies', 5000, 0, 0, { start: 0, end: UNMEASURED_HEIGHT / PITCH + OVER }],
  ])('%s', (_case, count, scrollTop, height, expected) => {
    const w = roomWindow(count, scrollTop, height)
    expect({ start: w.start, end: w.end }).toEqual(expected)
    // The spacers and the drawn rows always add up to the whole list.
    expect(w.before + (w.end - w.start) * PITCH + w.after).toBe(2 * PAD + count * PITCH)
  })
})
