import type { MessageTree } from './index'

/** Every text of a catalogue by its dotted key ("chat.room.toast.saved"). */
export function flatTexts(tree: MessageTree, prefix = ''): Map<string, string> {
  const out = new Map<string, string>()
  for (const [key, value] of Object.entries(tree)) {
    const path = prefix ? `${prefix}.${key}` : key
    if (typeof value === 'string') out.set(path, value)
    else for (const [k, v] of flatTexts(value, path)) out.set(k, v)
  }
  return out
}
