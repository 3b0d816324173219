import { beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { notifications, notify } from '@/shell/useNotifications'
import { memoryStorage } from '../testing/builders'
import { showConnectionLostNotice } from './connectionLostNotice'

beforeEach(() => notify.clear())

describe('the lost-connection notice', () => {
  it('shows once when the room page left the flag, and removes the flag', () => {
    i18n.global.locale.value = 'en'
    const storage = memoryStorage({ 'korvex.connectionLost': '1' })
    expect(showConnectionLostNotice(storage)).toBe(true)
    expect(showConnectionLostNotice(storage)).toBe(false)
    expect(storage.getItem('korvex.connectionLost')).toBe(null)
    expect(notifications.queue.map(({ type, title, message }) => ({ type, title, message }))).toEqual([
      {
        type: 'warning',
        title: 'You left the room',
        message: 'You were removed from the room because the connection dropped',
      },
    ])
    i18n.global.locale.value = 'ar'
  })

  it.each([[{}], [{ 'korvex.connectionLost': '0' }]])('shows nothing for %j', (stored) => {
    expect(showConnectionLostNotice(memoryStorage(stored))).toBe(false)
    expect(notifications.queue).toEqual([])
  })
})
