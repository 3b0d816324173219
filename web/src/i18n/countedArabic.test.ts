import { describe, expect, it } from 'vitest'
import { REVIEWED_COUNTED_TEXTS, TEXT_PLACEHOLDERS } from './countedArabic'
import { flatTexts } from './flatTexts'
import { catalogues } from './testing/catalogues'

const ar = flatTexts(catalogues.ar)
const en = flatTexts(catalogues.en)
const placeholders = (text: string) => [...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1])

/** A text is counted when a placeholder of it takes a number, or when English chooses its form by a count. */
const isCounted = (key: string, text: string) =>
  placeholders(text).some((name) => !TEXT_PLACEHOLDERS.includes(name)) || (en.get(key) ?? '').includes('|')

describe('Arabic texts with a count', () => {
  it('are all on the reviewed list', () => {
    const unreviewed = [...ar].filter(([key, text]) => isCounted(key, text) && !(key in REVIEWED_COUNTED_TEXTS))
    expect(unreviewed.map(([key, text]) => `${key}: ${text}`)).toEqual([])
  })

  it('read as they were reviewed for 1, 2, 3, 11 and 100', () => {
    const changed = Object.entries(REVIEWED_COUNTED_TEXTS).filter(([key, text]) => ar.get(key) !== text)
    expect(changed.map(([key]) => `${key}: ${ar.get(key) ?? 'no longer in the catalogue'}`)).toEqual([])
  })

  it('have one form for every count', () => {
    expect(Object.entries(REVIEWED_COUNTED_TEXTS).filter(([, text]) => text.includes('|'))).toEqual([])
  })
})
