/*
 * The Arabic and English message catalogues, assembled from many small files so that engineers working on
 * different features rarely edit the same file.
 *
 * Layout: one folder per language (ar/, en/); each file default-exports a nested object of texts for ONE
 * top-level section, the part of the file name before the first dot. The whole name says which keys the file
 * holds, so a key's file follows from the key: it is the longest file name the key starts with.
 *
 *   en/updater.ts          export default { available: 'Update available', ... }    → updater.available
 *   en/chat.room.toast.ts  export default { room: { toast: { ... } } }             → chat.room.toast...
 *   en/chat.room.ts        export default { room: { textPausedLabel: ... } }       → chat.room.textPausedLabel
 *
 * A file that others extend (chat.room.ts beside chat.room.toast.ts) keeps only the texts directly under its
 * name; every group below it gets its own file. fileNames.test.ts holds every file to that.
 *
 * All files of a section are deep-merged into it. Two files that define the same text, or where one gives a
 * text and another a group under the same key, throw when the catalogues load: a collision fails the first
 * test run instead of letting one file silently win. parity.test.ts checks that both languages end up with the
 * same keys and the same {placeholders} per key. Each language is built by its own module (catalogue.ar.ts,
 * catalogue.en.ts) and loaded when a window first needs it (loadCatalogue).
 */

export type LocaleCode = 'ar' | 'en'

export interface MessageTree {
  [key: string]: string | MessageTree
}

export type Catalogues = Record<LocaleCode, MessageTree>

function isTree(value: unknown): value is MessageTree {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
}

function mergeInto(target: MessageTree, source: MessageTree, path: string, file: string): void {
  for (const [key, value] of Object.entries(source)) {
    const at = `${path}.${key}`
    const existing = target[key]
    if (existing === undefined) {
      if (isTree(value)) {
        const group: MessageTree = {}
        mergeInto(group, value, at, file)
        target[key] = group
      } else {
        target[key] = value
      }
      continue
    }
    if (isTree(existing) && isTree(value)) {
      mergeInto(existing, value, at, file)
      continue
    }
    throw new Error(`message catalogue: ${file} redefines ${at}`)
  }
}

/** Builds one language's catalogue from its files, keyed by file path ("./en/chat.room.ts"). */
export function mergeCatalogueFiles(files: Record<string, MessageTree>): MessageTree {
  const catalogue: MessageTree = {}
  for (const [file, content] of Object.entries(files)) {
    const section = (file.split('/').pop() ?? '').split('.')[0]
    const target = catalogue[section] ?? (catalogue[section] = {})
    if (!isTree(target)) throw new Error(`message catalogue: ${file} reuses the text key ${section} as a section`)
    mergeInto(target, content, section, file)
  }
  return catalogue
}

/**
 * One language's catalogue, loaded on demand: each language is a chunk of its own, so a window carries only the
 * texts it shows (and the other language's when the user switches to it).
 */
export function loadCatalogue(locale: LocaleCode): Promise<MessageTree> {
  return (locale === 'ar' ? import('./catalogue.ar') : import('./catalogue.en')).then((module) => module.default)
}
