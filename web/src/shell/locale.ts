// The window's message catalogues and locale. vue-i18n keeps the catalogues, the fallback chain and the
// reactive locale; its own message syntax (linked "@:" texts, literal escapes, three-form plurals) is not
// used for them: every catalogue text is turned into a message function of the small syntax the catalogues
// are written in when the catalogues load, so a text holding "@", "%" or braces that name nothing shows
// exactly as written. Message functions are a settled part of vue-i18n, where its option for a custom
// compiler is still experimental and warns as such in every page and test that creates an instance. (A
// default text handed to t() itself would follow vue-i18n's syntax; launcher fallbacks use translateOr.)
import { createI18n, type MessageContext, type PluralizationRule } from 'vue-i18n'
import { catalogues, type Catalogues, type LocaleCode, type MessageTree } from '@/i18n'

export type Locale = LocaleCode

export const LOCALE_STORAGE_KEY = 'locale'
const DEFAULT_LOCALE: Locale = 'ar'

/** The stored locale; anything but "ar" or "en" (or unreadable storage) counts as none. */
export function storedLocale(): Locale {
  try {
    const value = localStorage.getItem(LOCALE_STORAGE_KEY)
    return value === 'ar' || value === 'en' ? value : DEFAULT_LOCALE
  } catch {
    return DEFAULT_LOCALE
  }
}

type Piece = string | { name: string }

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g

function parseForm(text: string): Piece[] {
  const pieces: Piece[] = []
  let last = 0
  for (const match of text.matchAll(PLACEHOLDER)) {
    const at = match.index ?? 0
    if (at > last) pieces.push(text.slice(last, at))
    pieces.push({ name: match[1] })
    last = at + match[0].length
  }
  if (last < text.length) pieces.push(text.slice(last))
  return pieces
}

function render(pieces: Piece[], ctx: MessageContext<string>): string {
  let out = ''
  for (const piece of pieces) {
    if (typeof piece === 'string') {
      out += piece
    } else {
      const value = ctx.named(piece.name)
      out += value == null ? '' : String(value)
    }
  }
  return out
}

type TextFunction = (ctx: MessageContext<string>) => string

interface CompiledTree {
  [key: string]: TextFunction | CompiledTree
}

/** Texts carry {name} placeholders; "one | other" holds two forms that the lookup's count chooses between. */
function compileText(text: string): TextFunction {
  const forms = text.split(/\s*\|\s*/).map(parseForm)
  return forms.length === 1
    ? (ctx) => render(forms[0], ctx)
    : (ctx) => ctx.plural(forms.map((form) => render(form, ctx)))
}

function compileTree(tree: MessageTree): CompiledTree {
  return Object.fromEntries(
    Object.entries(tree).map(([key, value]) => [key, typeof value === 'string' ? compileText(value) : compileTree(value)]),
  )
}

/** The first form for a count of exactly 1, the second for every other count; a single form serves all. */
export const chooseForm: PluralizationRule = (count, forms) => (forms > 1 && count !== 1 ? 1 : 0)

export function createKorvexI18n(messages: Catalogues, locale: Locale) {
  return createI18n({
    legacy: false,
    globalInjection: true,
    locale,
    fallbackLocale: 'en',
    messages: { ar: compileTree(messages.ar), en: compileTree(messages.en) },
    pluralRules: { ar: chooseForm, en: chooseForm },
    missingWarn: false,
    fallbackWarn: false,
  })
}

/** This window's catalogue instance; its locale is the stored one when the page starts. */
export const i18n = createKorvexI18n(catalogues, storedLocale())

/** Switches this window's texts, remembers the choice for windows started later, and marks the document. */
export function setLocale(code: Locale): void {
  i18n.global.locale.value = code
  try {
    localStorage.setItem(LOCALE_STORAGE_KEY, code)
  } catch {
    // Storage refused: the choice still applies to this window.
  }
  document.documentElement.lang = code
}
