import { afterEach, describe, expect, it } from 'vitest'
import { enableAutoUnmount, mount } from '@vue/test-utils'
import { h } from 'vue'
import ChatRichText from './ChatRichText'
import { buildNotice, NOTICE_COLOURS, pointsTier, type NoticeValues } from './notices'
import { sentencesOnce, type Translate } from './richText'
import { i18n } from '@/shell/locale'
import { englishT } from './testing/chatFixtures'

const HOSTILE_NAME = '<img src=x onerror="window.__xss=1">'
const HOSTILE_ADMIN = '"><script>window.__xss=1</script>'
const HOSTILE_TEXT = '<b onmouseover=alert(1)>hi</b> & \'quoted\''

function draw(type: string, values: NoticeValues, t: Translate = englishT) {
  const notice = buildNotice(type, values, t)
  const root = mount(() => h('div', h(ChatRichText, { nodes: notice.body }))).element as HTMLElement
  const view = {
    notice,
    text: root.textContent ?? '',
    /** Elements a member could have smuggled in. */
    foreign: root.querySelectorAll('script, b, [onerror], [onmouseover], [onload]').length,
    images: [...root.querySelectorAll('img')].map((img) => img.getAttribute('src')),
    spans: (cls: string) => [...root.querySelectorAll(`.${cls}`)].map((el) => el.textContent),
  }
  return view
}

enableAutoUnmount(afterEach)

describe('notices with hostile values', () => {
  const user = HOSTILE_NAME
  const admin = HOSTILE_ADMIN
  it.each([
    ['join', { user }, `${user} joined the room`],
    ['exit', { user }, `${user} left the room`],
    ['kick', { user, admin }, `${user} was kicked by ${admin}`],
    ['ban', { user, admin }, `${user} was banned by ${admin}`],
    ['clear', { admin }, `${admin} cleared the chat`],
    ['message', { admin, text: HOSTILE_TEXT }, `Message from ${admin}${HOSTILE_TEXT}`],
    ['account', { action: 'added', user, admin }, `${admin} added the account ${user}`],
    ['account', { action: 'deleted', user, admin }, `${admin} deleted the account ${user}`],
    ['roomSettings', { admin }, `${admin} changed the room settings`],
    ['profileView', { user }, `${user} viewed your profile`],
    ['profileLike', { user }, `${user} liked your profile`],
    ['logsCleared', { admin }, `${admin} cleared the login logs`],
    ['reportsCleared', { admin }, `${admin} cleared the reports`],
    ['userMuted', { admin, user, channels: ' (<i>text</i>)', duration: '<u>5 minutes</u>' }, `${admin} muted ${user} (<i>text</i>) <u>5 minutes</u>`],
    ['userUnmuted', { admin, user }, `${admin} unmuted ${user}`],
    ['micAction', { action: 'give-mic', admin, target: user }, `${admin} gave the mic to ${user}`],
    ['somethingElse', { text: HOSTILE_TEXT }, HOSTILE_TEXT],
  ] as const)('%s shows every value as written', (type, values, expected) => {
    const view = draw(type, values)
    expect(view.text).toBe(expected)
    expect(view.foreign).toBe(0)
    expect(view.images).toEqual([])
    expect(view.notice.textColor).toBe(NOTICE_COLOURS[type] ?? '#7F8C8D')
  })

  it('wraps user names and admin names in their own spans', () => {
    const view = draw('kick', { user, admin })
    expect(view.spans('notification-username')).toEqual([user])
    expect(view.spans('notification-admin')).toEqual([admin])
  })

  it('a VIP joining shows the name, the type and its logo made absolute; without a logo a crown', () => {
    const withLogo = draw('vipJoin', { user, typeName: HOSTILE_ADMIN, typeLogo: '/uploads/vip-types/gold.svg' })
    expect(withLogo.spans('vip-join-name')).toEqual([user])
    expect(withLogo.text).toContain(`${HOSTILE_ADMIN} entered the room`)
    expect(withLogo.spans('vip-join-sparkle')).toHaveLength(8)
    expect(withLogo.images).toHaveLength(1)
    expect(withLogo.images[0]).toMatch(/^https?:\/\/[^/]+\/uploads\/vip-types\/gold\.svg$/)
    expect(withLogo.foreign).toBe(0)
    const crown = draw('vipJoin', { user, typeName: 'VIP', typeLogo: null })
    expect(crown.images).toEqual([])
    expect(crown.spans('vip-join-crown')).toEqual(['👑'])
  })

  it('a logo path that is not a web address stays a path on the service', () => {
    const view = draw('vipJoin', { user: 'A', typeLogo: 'javascript:window.__xss=1' })
    expect(view.images[0]).toMatch(/^https?:\/\/[^/]+\/javascript:window\.__xss=1$/)
  })

  it('without a text, another type reads as a system notification', () => {
    expect(draw('whatever', {}).text).toBe('System notification')
  })
})

describe('mic actions', () => {
  it.each([
    ['lower-hand', 'B', 'A lowered the hand of B'],
    ['lower-all-but', 'B', 'A lowered every hand but B'],
    ['lower-all-but', '', 'A lowered every hand'],
    ['take-floor', '', 'A took the floor'],
    ['mic-expired', 'B', 'The mic time of B is over'],
    ['update-time', 'B', 'A changed the mic time of B'],
    ['unlimited-time', 'B', 'A gave B unlimited mic time'],
    ['merge-speaker', 'B', 'A added B to the speakers'],
    ['mystery', 'B', 'A changed the mic floor'],
  ])('%s (target "%s")', (action, target, expected) => {
    const view = draw('micAction', { action, admin: 'A', target })
    expect(view.text).toBe(expected)
    if (target && action !== 'take-floor' && action !== 'mystery') expect(view.spans('notification-username')).toEqual([target])
  })
})

describe('points transfers', () => {
  it.each([
    [49, 'mini', 3, 0, 0],
    [50, 'normal', 8, 4, 0],
    [99, 'normal', 8, 4, 0],
    [100, 'epic', 8, 6, 0],
    [199, 'epic', 8, 6, 0],
    [200, 'legendary', 10, 8, 5],
  ])('%i points is %s with %i sparkles, %i coins and %i confetti', (amount, tier, sparkles, coins, confetti) => {
    expect(pointsTier(amount)).toBe(tier)
    const view = draw('pointsTransfer', { from: HOSTILE_NAME, to: 'Bob', amount })
    expect(view.notice.pointsTier).toBe(tier)
    expect(view.spans('points-transfer-sparkle')).toHaveLength(sparkles)
    expect(view.spans('points-transfer-coin')).toEqual(['💰', '🪙', '💰', '🪙', '✨', '🌟', '⭐', '💎'].slice(0, coins))
    expect(view.spans('points-transfer-confetti')).toHaveLength(confetti)
    expect(view.spans('points-transfer-name')).toEqual([HOSTILE_NAME, 'Bob'])
    expect(view.spans('points-transfer-amount')).toEqual([String(amount)])
    expect(view.spans('points-transfer-amount-unit')).toEqual(['points'])
    expect(view.foreign).toBe(0)
  })
})

const inLocale =
  (locale: 'ar' | 'en'): Translate =>
  (key, params, plural) => {
    i18n.global.locale.value = locale
    return plural === undefined ? i18n.global.t(key, params ?? {}) : i18n.global.t(key, params ?? {}, plural)
  }

describe('the points line', () => {
  afterEach(() => {
    i18n.global.locale.value = 'en'
  })

  it.each([
    ['en', 1, 'Sami sent Bob 1 point'],
    ['en', 3, 'Sami sent Bob 3 points'],
    ['ar', 3, 'Sami أرسل إلى Bob نقاطاً، عددها: 3'],
    ['ar', 11, 'Sami أرسل إلى Bob نقاطاً، عددها: 11'],
  ] as const)('in %s with %i points reads "%s"', (locale, amount, text) => {
    expect(draw('pointsTransfer', { from: 'Sami', to: 'Bob', amount }, inLocale(locale)).text).toContain(text)
  })
})

describe('notices whose sentences are looked up once per language', () => {
  afterEach(() => {
    i18n.global.locale.value = 'en'
  })

  it('read as those looked up every time, in each language in turn, asking the catalogue once per sentence', () => {
    let language: 'ar' | 'en' = 'en'
    const asked: string[] = []
    const once = sentencesOnce((key, params, plural) => (asked.push(key), inLocale(language)(key, params, plural)), () => language)
    const cases: [string, NoticeValues][] = [
      ['join', { user: 'Zed' }],
      ['join', { user: HOSTILE_NAME }],
      ['kick', { user: 'Zed', admin: 'Hala' }],
      ['micAction', { action: 'give-mic', admin: 'Hala', target: 'Zoe' }],
      ['pointsTransfer', { from: 'Sami', to: 'Bob', amount: 3 }],
      ['pointsTransfer', { from: 'Sami', to: 'Bob', amount: 1 }],
    ]
    for (const phase of ['en', 'ar', 'en'] as const) {
      language = phase
      for (const [type, values] of cases) {
        const fresh = draw(type, values, inLocale(phase))
        const kept = draw(type, values, once)
        expect([kept.text, kept.notice.dir]).toEqual([fresh.text, fresh.notice.dir])
      }
    }
    const times = (name: string) => asked.filter((key) => key === `chat.room.notify.${name}`).length
    // Once per language in turn; a count's word is looked up for each count.
    expect([times('join'), times('systemNotification'), times('pointsTransferUnit')]).toEqual([3, 3, 6])
  })
})
