import { mergeCatalogueFiles, type MessageTree } from './index'

export default mergeCatalogueFiles(import.meta.glob<MessageTree>(['./ar/*.ts', '!./ar/*.test.ts'], { eager: true, import: 'default' }))
