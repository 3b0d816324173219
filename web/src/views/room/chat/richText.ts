// The chat's own markup, kept as data: text, a few element kinds with fixed class names, emoji pictures and
// line breaks. Names, messages and labels from the network only ever become text nodes of this tree, and the
// tree becomes Vue nodes in ChatRichText, so nothing a member sends is ever parsed as HTML.

export type RichNode =
  | string
  | { tag: 'span' | 'div' | 'bdi'; class: string; children: RichNode[] }
  | { tag: 'img'; class: string; src: string; alt: string }
  | { tag: 'br' }

export const span = (cls: string, ...children: RichNode[]): RichNode => ({ tag: 'span', class: cls, children })
export const div = (cls: string, ...children: RichNode[]): RichNode => ({ tag: 'div', class: cls, children })
/** A name or other outside text set apart for reading direction inside our sentence. */
export const bdi = (cls: string, ...children: RichNode[]): RichNode => ({ tag: 'bdi', class: cls, children })

/** The text a tree reads as (pictures by their alternative text). */
export function richText(nodes: readonly RichNode[]): string {
  let out = ''
  for (const node of nodes) {
    if (typeof node === 'string') out += node
    else if (node.tag === 'img') out += node.alt
    else if (node.tag === 'br') out += '\n'
    else out += richText(node.children)
  }
  return out
}

// Placeholders are passed to the catalogue as markers that no catalogue text contains; the translated text
// is then cut at the markers, so a value is never part of the text that the catalogue formats.
const MARK_OPEN = '\uE000'
const MARK_CLOSE = '\uE001'
const MARKER = /\uE000([A-Za-z0-9_]+)\uE001/
const marker = (name: string) => `${MARK_OPEN}${name}${MARK_CLOSE}`

export type Translate = (key: string, params?: Record<string, unknown>, plural?: number) => string

/** A catalogue text with its {placeholders} filled by nodes. */
export function fillText(t: Translate, key: string, slots: Record<string, RichNode | RichNode[]>): RichNode[] {
  const params = Object.fromEntries(Object.keys(slots).map((name) => [name, marker(name)]))
  const parts = t(key, params).split(MARKER)
  const out: RichNode[] = []
  parts.forEach((part, i) => {
    if (i % 2 === 0) {
      if (part) out.push(part)
      return
    }
    const slot = slots[part]
    if (Array.isArray(slot)) out.push(...slot)
    else if (slot !== undefined) out.push(slot)
  })
  return out
}

/**
 * `t` that looks each sentence up once per language, when its placeholders are those `fillText` passes or it has
 * none: a busy room writes notices many times a second, and the catalogue's lookup was most of what one cost.
 * A call with values of its own, or with a count, goes to `t` every time.
 */
export function sentencesOnce(t: Translate, language: () => string): Translate {
  let known = new Map<string, string>()
  let knownLanguage = ''
  return (key, params, plural) => {
    const names = params ? Object.keys(params) : []
    if (plural !== undefined || names.some((name) => params?.[name] !== marker(name))) return t(key, params, plural)
    const now = language()
    if (now !== knownLanguage) {
      known = new Map()
      knownLanguage = now
    }
    const id = [key, ...names].join('\u0000')
    let text = known.get(id)
    if (text === undefined) {
      text = t(key, params)
      known.set(id, text)
    }
    return text
  }
}
