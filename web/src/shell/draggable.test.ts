import { afterEach, describe, expect, it } from 'vitest'
import { defineComponent, h, withDirectives } from 'vue'
import { mount } from '@vue/test-utils'
import { clampPanelPosition, draggable } from './draggable'

describe('panel drag clamps (window 1000 x 700, panel 300 wide)', () => {
  it.each([
    ['inside the window', [200, 150], { left: 200, top: 150 }],
    ['above the top edge stops at 0', [200, -80], { left: 200, top: 0 }],
    ['below the bottom keeps the top 30 px inside', [200, 900], { left: 200, top: 670 }],
    ['far left keeps 60 px visible', [-500, 100], { left: -240, top: 100 }],
    ['exactly 60 px visible on the left', [-240, 100], { left: -240, top: 100 }],
    ['far right keeps 60 px visible', [1500, 100], { left: 940, top: 100 }],
  ])('%s', (_name, [left, top], expected) => {
    expect(clampPanelPosition(left, top, 300, 1000, 700)).toEqual(expected)
  })
})

function pointer(type: string, init: { clientX?: number; clientY?: number; button?: number } = {}) {
  return new PointerEvent(type, { bubbles: true, cancelable: true, button: 0, ...init })
}

const Panel = defineComponent({
  props: { handle: { type: String, default: undefined } },
  setup(props) {
    return () =>
      withDirectives(
        h('div', { class: 'panel' }, [
          h('div', { class: 'kx-floating-header' }, [h('span', { class: 'title' }, 'Call'), h('button', 'x')]),
          h('div', { class: 'body' }, 'content'),
        ]),
        [[draggable, props.handle ? { handle: props.handle } : undefined]],
      )
  },
})

function mountPanel(handle?: string) {
  const wrapper = mount(Panel, { props: { handle }, attachTo: document.body })
  const panel = wrapper.element as HTMLElement
  panel.getBoundingClientRect = () => ({ left: 100, top: 50, width: 300, height: 200 }) as DOMRect
  return { wrapper, panel }
}

describe('v-draggable', () => {
  afterEach(() => {
    document.body.innerHTML = ''
  })

  it('moves the panel by its handle, pinned where it was, until the pointer is released', () => {
    window.innerWidth = 1000
    window.innerHeight = 700
    const { panel } = mountPanel('.kx-floating-header')
    const header = panel.querySelector<HTMLElement>('.kx-floating-header')!
    expect(header.style.cursor).toBe('move')

    panel.querySelector('.body')!.dispatchEvent(pointer('pointerdown', { clientX: 10, clientY: 10 }))
    expect(panel.style.position).toBe('')

    const down = pointer('pointerdown', { clientX: 120, clientY: 60 })
    panel.querySelector('.title')!.dispatchEvent(down)
    expect(down.defaultPrevented).toBe(true)
    expect(panel.style).toMatchObject({ position: 'fixed', left: '100px', top: '50px', right: 'auto', bottom: 'auto' })

    document.dispatchEvent(pointer('pointermove', { clientX: 170, clientY: -500 }))
    expect([panel.style.left, panel.style.top]).toEqual(['150px', '0px'])

    document.dispatchEvent(pointer('pointerup'))
    document.dispatchEvent(pointer('pointermove', { clientX: 400, clientY: 300 }))
    expect([panel.style.left, panel.style.top]).toEqual(['150px', '0px'])
  })

  it.each([
    ['a button inside the handle', '.kx-floating-header button', 0],
    ['a secondary button press', '.title', 2],
  ])('does not start a drag from %s', (_name, selector, button) => {
    const { panel } = mountPanel('.kx-floating-header')
    panel.querySelector(selector)!.dispatchEvent(pointer('pointerdown', { clientX: 120, clientY: 60, button }))
    expect(panel.style.position).toBe('')
  })

  it('drags by the whole panel without a handle, and stops listening when unmounted mid-drag', () => {
    const { wrapper, panel } = mountPanel()
    panel.querySelector('.body')!.dispatchEvent(pointer('pointerdown', { clientX: 120, clientY: 60 }))
    expect(panel.style.position).toBe('fixed')
    wrapper.unmount()
    document.dispatchEvent(pointer('pointermove', { clientX: 300, clientY: 300 }))
    expect(panel.style.left).toBe('100px')
  })
})
