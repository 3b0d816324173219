import { mergeCatalogueFiles, type MessageTree } from './index'

export default mergeCatalogueFiles(import.meta.glob<MessageTree>(['./en/*.ts', '!./en/*.test.ts'], { eager: true, import: 'default' }))
