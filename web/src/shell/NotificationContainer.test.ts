import { afterEach, describe, expect, it } from 'vitest'
import { mount } from '@vue/test-utils'
import { nextTick } from 'vue'
import NotificationContainer from './NotificationContainer.vue'
import notifyDefault, { notifications, notify } from './useNotifications'
import { createKorvexI18n } from './locale'
import { catalogues } from '@/i18n/testing/catalogues'

function mountContainer() {
  return mount(NotificationContainer, {
    global: { plugins: [createKorvexI18n(catalogues, 'ar')] },
    attachTo: document.body,
  })
}

const shown = (wrapper: ReturnType<typeof mountContainer>) =>
  wrapper.find('.kx-dialog').exists() ? wrapper.find('.kx-dialog__heading').text() : null

afterEach(() => {
  notify.clear()
  document.body.innerHTML = ''
})

describe('notice queue', () => {
  it('queues oldest first with ids counting up, and dismisses by id or the first', () => {
    const a = notify.success('A')
    const b = notifyDefault.error('B', 'why')
    const c = notify.info('C')
    expect(b).toBe(a + 1)
    expect(notifications.queue.map((n) => [n.type, n.title, n.message])).toEqual([
      ['success', 'A', ''],
      ['error', 'B', 'why'],
      ['info', 'C', ''],
    ])
    notify.dismiss(999)
    expect(notifications.queue).toHaveLength(3)
    notify.dismiss(b)
    notify.dismiss()
    expect(notifications.queue.map((n) => n.id)).toEqual([c])
  })
})

describe('notice alert', () => {
  it('shows three notices one after another as each is dismissed by OK, × and Escape', async () => {
    const wrapper = mountContainer()
    notify.success('first')
    notify.warning('second')
    notify.error('third')
    await nextTick()
    expect(shown(wrapper)).toBe('first')
    expect(document.activeElement?.textContent?.trim()).toBe('حسناً')

    await wrapper.find('.kx-dialog__buttons .kx-button').trigger('click')
    expect(shown(wrapper)).toBe('second')
    expect(wrapper.find('.kx-glyph--warning').text()).toBe('!')

    await wrapper.find('.kx-titlebar__close').trigger('click')
    expect(shown(wrapper)).toBe('third')

    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))
    await nextTick()
    expect(shown(wrapper)).toBeNull()
    expect(notifications.queue).toEqual([])

    // With the queue empty, Escape belongs to whatever else is on the page.
    const later = new KeyboardEvent('keydown', { key: 'Escape', cancelable: true })
    document.dispatchEvent(later)
    expect(later.defaultPrevented).toBe(false)
  })

  it('shows texts as text, keeps line breaks, and a heading alone when there is no message', async () => {
    const wrapper = mountContainer()
    notify.info('<b>bold?</b>', 'line one\nline two <img src=x onerror=alert(1)>')
    notify.info('heading only')
    await nextTick()
    expect(wrapper.find('b').exists()).toBe(false)
    expect(wrapper.find('img').exists()).toBe(false)
    expect(wrapper.find('.kx-dialog__heading').text()).toBe('<b>bold?</b>')
    expect(wrapper.find('.kx-dialog__message').element.textContent).toBe(
      'line one\nline two <img src=x onerror=alert(1)>',
    )
    notify.dismiss()
    await nextTick()
    expect(wrapper.find('.kx-dialog__message').exists()).toBe(false)
    expect(wrapper.find('.kx-titlebar__title').text()).toBe('Korvex')
  })
})
