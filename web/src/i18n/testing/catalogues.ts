// Both languages at once, for the tests that compare them or render with them; the application itself loads one
// language at a time (loadCatalogue).
import { mergeCatalogueFiles, type Catalogues, type LocaleCode, type MessageTree } from '../index'

const files = import.meta.glob<MessageTree>(['../ar/*.ts', '../en/*.ts', '!../*/*.test.ts'], {
  eager: true,
  import: 'default',
})

// Keyed as the catalogue modules key them ("./en/chat.room.ts").
function filesOf(locale: LocaleCode): Record<string, MessageTree> {
  return Object.fromEntries(
    Object.entries(files)
      .filter(([file]) => file.startsWith(`../${locale}/`))
      .map(([file, tree]) => [file.slice(1), tree]),
  )
}

/** Each language's files, keyed by file path as `mergeCatalogueFiles` takes them. */
export const catalogueFiles: Record<LocaleCode, Record<string, MessageTree>> = { ar: filesOf('ar'), en: filesOf('en') }

export const catalogues: Catalogues = {
  ar: mergeCatalogueFiles(catalogueFiles.ar),
  en: mergeCatalogueFiles(catalogueFiles.en),
}
