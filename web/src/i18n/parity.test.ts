import { describe, expect, it } from 'vitest'
import { flatTexts } from './flatTexts'
import { catalogues } from './testing/catalogues'

/**
 * Keys present in one language only, on purpose, each with the reason. Launcher lookups that name keys no
 * catalogue holds show their English fallback text and need no entry here.
 */
const ONLY_IN: Record<'ar' | 'en', string[]> = { ar: [], en: [] }

const placeholders = (text: string) => [...new Set([...text.matchAll(/\{([A-Za-z0-9_]+)\}/g)].map((m) => m[1]))].sort()

const ar = flatTexts(catalogues.ar)
const en = flatTexts(catalogues.en)

describe('Arabic and English catalogues', () => {
  it('have the same keys', () => {
    const missing = (from: Map<string, string>, inside: Map<string, string>, allowed: string[]) =>
      [...from.keys()].filter((key) => !inside.has(key) && !allowed.includes(key))
    expect(missing(en, ar, ONLY_IN.en)).toEqual([])
    expect(missing(ar, en, ONLY_IN.ar)).toEqual([])
  })

  it('fill the same placeholders in every text', () => {
    const differing = [...en].filter(
      ([key, text]) => ar.has(key) && placeholders(text).join() !== placeholders(ar.get(key)!).join(),
    )
    expect(differing.map(([key]) => key)).toEqual([])
  })

  it('leave no text empty, and no Arabic text a copy of the English one', () => {
    const blank = [...en, ...ar].filter(([, text]) => text.trim() === '').map(([key]) => key)
    expect(blank).toEqual([])
    const copied = [...en].filter(([key, text]) => /[A-Za-z]{3}/.test(text) && ar.get(key) === text).map(([key]) => key)
    expect(copied).toEqual([])
  })
})
