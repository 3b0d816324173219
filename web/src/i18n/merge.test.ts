import { describe, expect, it } from 'vitest'
import { mergeCatalogueFiles } from './index'

describe('assembling a catalogue from section files', () => {
  it('merges the files of one section and keeps sections apart', () => {
    const merged = mergeCatalogueFiles({
      './en/chat.room.ts': { room: { title: 'Room', userInfo: { seconds: '{n} s' } } },
      './en/chat.support.ts': { support: { title: 'Support' } },
      './en/chat.room.extra.ts': { room: { userInfo: { minutes: '{n} min' } } },
      './en/updater.ts': { later: 'Later' },
    })
    expect(merged).toEqual({
      chat: {
        room: { title: 'Room', userInfo: { seconds: '{n} s', minutes: '{n} min' } },
        support: { title: 'Support' },
      },
      updater: { later: 'Later' },
    })
  })

  it.each([
    ['the same text twice', { room: { title: 'A' } }, { room: { title: 'B' } }],
    ['a text where another file has a group', { room: 'Room' }, { room: { title: 'B' } }],
  ])('refuses %s', (_name, first, second) => {
    expect(() => mergeCatalogueFiles({ './en/chat.a.ts': first, './en/chat.b.ts': second })).toThrow(/chat\.room/)
  })
})
