import { describe, expect, it } from 'vitest'
import { installPageKeys, isSuppressedKey } from './keys'

const press = (key: string, ctrlKey = false, shiftKey = false) => ({ key, ctrlKey, shiftKey })

describe('page-wide keys', () => {
  it.each([
    ['F5', press('F5'), true],
    ['Ctrl+F5', press('F5', true), true],
    ['F12', press('F12'), true],
    ['F11', press('F11'), false],
    ['Ctrl+R', press('r', true), true],
    ['Ctrl+Shift+R', press('R', true, true), true],
    ['Ctrl+U', press('u', true), true],
    ['Ctrl+S', press('s', true), true],
    ['Ctrl+Shift+S', press('S', true, true), true],
    ['Ctrl+P', press('p', true), true],
    ['Ctrl+Shift+I', press('I', true, true), true],
    ['Ctrl+Shift+J', press('J', true, true), true],
    ['Ctrl+Shift+C', press('C', true, true), true],
    ['Ctrl+C (copy)', press('c', true), false],
    ['Ctrl+I without Shift', press('i', true), false],
    ['Shift+R without Ctrl', press('R', false, true), false],
    ['R alone', press('r'), false],
    ['Ctrl+V', press('v', true), false],
    // The key that types "r" on a QWERTY keyboard types "ق" on an Arabic layout.
    ['Ctrl + the R key on an Arabic layout', press('ق', true), false],
    ['Ctrl+Shift + the I key on an Arabic layout', press('ه', true, true), false],
  ])('%s suppressed: %s', (_name, e, suppressed) => {
    expect(isSuppressedKey(e)).toBe(suppressed)
  })

  it('prevents the default of suppressed keys and of the context menu, and nothing else', () => {
    const target = new EventTarget() as unknown as Window
    installPageKeys(target)
    const fire = (e: Event) => (target.dispatchEvent(e), e.defaultPrevented)
    expect(fire(new KeyboardEvent('keydown', { key: 'r', ctrlKey: true, cancelable: true }))).toBe(true)
    expect(fire(new KeyboardEvent('keydown', { key: 'c', ctrlKey: true, cancelable: true }))).toBe(false)
    expect(fire(new MouseEvent('contextmenu', { cancelable: true }))).toBe(true)
  })
})
