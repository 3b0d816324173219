// A desktop program, not a web page: no browser context menu, and no reload, source view, save, print or
// developer-tools shortcuts in any window.

type KeyPress = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'shiftKey'>

const FUNCTION_KEYS = new Set(['F5', 'F12'])
const CTRL_LETTERS = new Set(['r', 'u', 's', 'p'])
const CTRL_SHIFT_LETTERS = new Set(['i', 'j', 'c'])

/**
 * Letters are compared by the character the key produces, so on a layout where that key types another
 * letter the combination is left alone.
 */
export function isSuppressedKey(e: KeyPress): boolean {
  if (FUNCTION_KEYS.has(e.key)) return true
  if (!e.ctrlKey) return false
  const letter = e.key.toLowerCase()
  return CTRL_LETTERS.has(letter) || (e.shiftKey && CTRL_SHIFT_LETTERS.has(letter))
}

export function installPageKeys(target: Window = window): void {
  target.addEventListener('contextmenu', (e) => e.preventDefault(), { capture: true })
  target.addEventListener(
    'keydown',
    (e) => {
      if (isSuppressedKey(e)) e.preventDefault()
    },
    { capture: true },
  )
}
