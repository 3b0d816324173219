import { describe, expect, it } from 'vitest'
import type { MessageTree } from './index'
import { catalogueFiles } from './testing/catalogues'

const nameOf = (file: string) => (file.split('/').pop() ?? '').replace(/\.ts$/, '')
const isUnder = (key: string, name: string) => `${key}.`.startsWith(`${name}.`)

/**
 * Every text that sits in the wrong file of one language, as "file: key". A text belongs to the file with the
 * longest name its key starts with; a file that longer names extend holds only texts directly under its name.
 */
function misplacedTexts(files: Record<string, MessageTree>): string[] {
  const names = Object.keys(files).map(nameOf)
  const wrong: string[] = []
  for (const [file, tree] of Object.entries(files)) {
    const name = nameOf(file)
    const extended = names.some((other) => other !== name && isUnder(other, name))
    const visit = (node: MessageTree, path: string) => {
      for (const [key, value] of Object.entries(node)) {
        const at = `${path}.${key}`
        if (typeof value !== 'string') {
          visit(value, at)
          continue
        }
        const owner = names.filter((n) => isUnder(at, n)).sort((a, b) => b.length - a.length)[0]
        const nestedInParent = extended && at.split('.').length > name.split('.').length + 1
        if (owner !== name || nestedInParent) wrong.push(`${name}: ${at}`)
      }
    }
    visit(tree, name.split('.')[0])
  }
  return wrong
}

describe('catalogue file names', () => {
  it.each([
    ['a group in its own file', { './en/chat.room.toast.ts': { room: { toast: { saved: 'Saved' } } } }, []],
    [
      'texts directly under a name others extend',
      {
        './en/chat.room.ts': { room: { title: 'Room' } },
        './en/chat.room.toast.ts': { room: { toast: { saved: 'Saved' } } },
        './en/updater.ts': { later: 'Later', notes: { title: 'Notes' } },
      },
      [],
    ],
    [
      'a text in a file named for another group',
      { './en/chat.room.chat.ts': { room: { chat: { close: 'Close' }, toast: { saved: 'Saved' } } } },
      ['chat.room.chat: chat.room.toast.saved'],
    ],
    [
      'a text whose group has a file of its own',
      {
        './en/chat.room.ts': { room: { toast: { saved: 'Saved' } } },
        './en/chat.room.toast.ts': { room: { toast: { failed: 'Failed' } } },
      },
      ['chat.room: chat.room.toast.saved'],
    ],
    [
      'a group kept in a file that others extend',
      {
        './en/chat.room.ts': { room: { ctx: { like: 'Like' } } },
        './en/chat.room.toast.ts': { room: { toast: { saved: 'Saved' } } },
      },
      ['chat.room: chat.room.ctx.like'],
    ],
  ])('%s', (_case, files: Record<string, MessageTree>, wrong) => {
    expect(misplacedTexts(files)).toEqual(wrong)
  })

  it.each(['ar', 'en'] as const)('hold only the keys they are named for in %s', (locale) => {
    expect(misplacedTexts(catalogueFiles[locale])).toEqual([])
  })

  it('are the same in both languages', () => {
    const names = (files: Record<string, MessageTree>) => Object.keys(files).map(nameOf).sort()
    expect(names(catalogueFiles.ar)).toEqual(names(catalogueFiles.en))
  })
})
