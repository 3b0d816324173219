// The window's message catalogues and locale. vue-i18n keeps the catalogues, the fallback chain and the
// reactive locale; its own message syntax (linked "@:" texts, literal escapes, three-form plurals) is not
// used for them: every catalogue text is turned into a message function of the small syntax the catalogues
// are written in when the catalogues load, so a text holding "@", "%" or braces that name nothing shows
// exactly as written. Message functions are a settled part of vue-i18n, where its option for a custom
// compiler is still experimental and warns as such in every page and test that creates an instance. vue-i18n's
// own compiler is left out of the build; the default texts callers hand to t() are compiled by the same small
// syntax, registered as vue-i18n's compiler below.
//
// A window loads the catalogue of its own language only; switching loads the other one first, and the texts
// switch once it is there, so no key shows in between.
import { registerMessageCompiler, type MessageCompiler } from '@intlify/core-base'
import { createI18n, type MessageContext, type PluralizationRule } from 'vue-i18n'
import { loadCatalogue, type Catalogues, type LocaleCode, type MessageTree } from '@/i18n'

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

// Registered rather than passed as an option: vue-i18n warns that its compiler option is experimental.
registerMessageCompiler(((message: unknown) =>
  compileText(typeof message === 'string' ? message : '')) as unknown as MessageCompiler<string>)

/** An instance over the catalogues given; a language left out has no texts until `addCatalogue` brings them. */
export function createKorvexI18n(messages: Partial<Catalogues>, locale: Locale) {
  const compiled: Partial<Record<Locale, CompiledTree>> = {}
  for (const code of ['ar', 'en'] as const) {
    const tree = messages[code]
    if (tree) compiled[code] = compileTree(tree)
  }
  return createI18n({
    legacy: false,
    globalInjection: true,
    locale,
    fallbackLocale: 'en',
    messages: compiled,
    pluralRules: { ar: chooseForm, en: chooseForm },
    missingWarn: false,
    fallbackWarn: false,
  })
}

type KorvexI18n = ReturnType<typeof createKorvexI18n>

/** Adds a language's texts to an instance. */
export function addCatalogue(instance: KorvexI18n, code: Locale, tree: MessageTree): void {
  instance.global.setLocaleMessage(code, compileTree(tree) as never)
}

/**
 * The window's language over an instance: `ensure` loads a language's catalogue once; `apply` makes a language
 * current once its catalogue is there. Of several switches in flight the last one asked for wins.
 */
export function createLocaleSwitch(instance: KorvexI18n, load: (code: Locale) => Promise<MessageTree>, onApplied: (code: Locale) => void) {
  const loading = new Map<Locale, Promise<void>>()
  let wanted: Locale | null = null

  function ensure(code: Locale): Promise<void> {
    let pending = loading.get(code)
    if (!pending) {
      pending = load(code).then((tree) => addCatalogue(instance, code, tree))
      // A failed load is tried again on the next switch.
      pending.catch(() => loading.delete(code))
      loading.set(code, pending)
    }
    return pending
  }

  function finish(code: Locale): void {
    if (wanted !== code) return
    instance.global.locale.value = code
    onApplied(code)
  }

  return {
    ensure,
    /** Resolves once the language shows; texts already loaded switch at once, within the call. */
    apply(code: Locale): Promise<void> {
      wanted = code
      if (instance.global.availableLocales.includes(code)) {
        finish(code)
        return Promise.resolve()
      }
      return ensure(code).then(() => finish(code))
    },
  }
}

/** This window's catalogue instance; its locale is the stored one when the page starts, its texts come with `loadLocale`. */
export const i18n = createKorvexI18n({}, storedLocale())

const localeSwitch = createLocaleSwitch(i18n, loadCatalogue, (code) => {
  try {
    localStorage.setItem(LOCALE_STORAGE_KEY, code)
  } catch {
    // Storage refused: the choice still applies to this window.
  }
  document.documentElement.lang = code
})

/** Loads a language's texts into this window (the start loads the stored language's before the page mounts). */
export const loadLocale = localeSwitch.ensure

/**
 * Switches this window's texts, remembers the choice for windows started later, and marks the document. A language
 * not loaded yet is loaded first; until then the current texts stay.
 */
export function setLocale(code: Locale): Promise<void> {
  return localeSwitch.apply(code)
}
