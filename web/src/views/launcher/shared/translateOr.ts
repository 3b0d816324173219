// Launcher texts that carry an English fallback go through here: some launcher lookups name keys that no
// catalogue holds on purpose, and a missing or broken text must never reach the user as a bare key.
import { i18n } from '@/shell/locale'

export type TextParams = Record<string, unknown>

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g

function fill(text: string, params?: TextParams): string {
  if (!params) return text
  return text.replace(PLACEHOLDER, (whole, name: string) => (name in params ? String(params[name] ?? '') : whole))
}

/**
 * The catalogue text of `key` in the current locale (English when only English has it), with the named
 * parameters filled in; `fallback` when neither catalogue has a text or the lookup fails.
 */
export function translateOr(key: string, fallback: string, params?: TextParams): string {
  try {
    const text: unknown = params ? i18n.global.t(key, params) : i18n.global.t(key)
    if (typeof text === 'string' && text !== '' && text !== key) return text
  } catch {
    // A broken lookup is the same as no text.
  }
  return fill(fallback, params)
}

/**
 * Like translateOr, for a word that follows a number: a catalogue text with two forms ("room | rooms") is
 * chosen by the count; the fallback is used as it is.
 */
export function translateCountOr(key: string, count: number, fallback: string): string {
  try {
    const text: unknown = i18n.global.t(key, count)
    if (typeof text === 'string' && text !== '' && text !== key) return text
  } catch {
    // A broken lookup is the same as no text.
  }
  return fallback
}
