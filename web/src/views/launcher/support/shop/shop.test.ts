import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref, shallowRef } from 'vue'
import { i18n } from '@/shell/locale'
import { queuedNotices, resetAccountWorld, settle } from '../../testing/fakeCustomerServices'
import { fakeServices, ok, pending, refused, status, type Script } from '../../testing/fakeServices'
import { emptyCustomerData } from '../account/customerData'
import { createShop } from './shop'
import type { ServiceItem } from './shopRules'
import type { ShopServices } from './shopServices'

vi.mock('@/api', async (original) => ({ ...(await original<typeof import('@/api')>()), invalidateApiCache: vi.fn() }))

type Name = keyof ShopServices

const OFFERS: Record<string, ServiceItem> = {
  room: { id: 1, name: 'VIP Room - 3 Months', price: 4500, type: 'room', duration_months: 3, room_is_vip: true },
  vipName: { id: 3, name: 'VIP Name', price: 1500, type: 'vip_name' },
  boost: { id: 4, name: 'VIP Boost', price: 800, type: 'vip_boost' },
  unban: { id: 5, name: 'Clear VIP Bans', price: 300, type: 'unban' },
  root: { id: 6, name: 'Room Root Account', price: 600, type: 'root', root_count: 2 },
  color: { id: 7, name: 'Name Color', price: 200, type: 'extra' },
}

const DEFAULTS: Record<Name, unknown> = {
  getActiveServices: Object.values(OFFERS),
  getCountries: [{ id: 3, name: 'Syria', flag: '', users: 0, rooms: 2 }],
  listRoomsByCustomer: [{ id: 9, name: 'Evening Majlis' }],
  listBannedVips: [{ id: 4, name: 'Samir', bans: 2 }],
  purchaseRoom: { success: true, newBalance: 700 },
  purchaseVipName: { success: true, newBalance: 3700 },
  purchaseVipBoost: { success: true, newBalance: 4400 },
  purchaseUnban: { success: true },
  purchaseRoot: { success: true, newBalance: 4600 },
  adjustPoints: { success: true, id: 1201, date: '2025-03-05T10:00:00' },
  createTicket: { id: 300 },
  myPurchases: [
    { id: 1, kind: 'room', name: 'Damascus Nights', details: { has_code: true } },
    { id: 2, kind: 'vip_profile', name: 'Mira', details: { has_code: true } },
  ],
  revealRoomCode: { code: 'DN-7Q4ZKM' },
  revealVipCode: { code: 'VC-1234' },
}

function setup(script: Script<Name> = {}, { language = 'en-GB', totalPoints = 5200 } = {}) {
  localStorage.setItem('customerId', '1')
  const fake = fakeServices<Name, ShopServices>(DEFAULTS, script)
  const account = {
    customerData: shallowRef({ ...emptyCustomerData(), totalPoints, giftablePoints: 1800, servicesPurchased: 2, pointsUsed: 1000 }),
    customerName: ref('Sara'),
    customerServiceLoggedIn: ref(true),
  }
  const history = { prependRow: vi.fn(), loadPointsHistory: vi.fn(async () => {}) }
  const features = { loadTicketHistory: vi.fn(), openAddPoints: vi.fn() }
  const copied: string[] = []
  const shop = createShop({
    services: fake.services,
    account,
    history,
    features,
    language: () => language,
    today: () => new Date(2025, 0, 31),
    copyText: async (text) => (copied.push(text), true),
  })
  const data = () => account.customerData.value
  return { shop, fake, account, history, features, copied, data }
}

beforeEach(() => resetAccountWorld())
afterEach(() => {
  i18n.global.locale.value = 'ar'
  vi.useRealTimers()
})

describe('typed purchases', () => {
  it('a room: opened afresh with the lobby countries, sent trimmed without a locale, then the balance and tickets follow', async () => {
    const { shop, fake, data, features } = setup()
    const room = shop.typed.room
    shop.openBuyServiceModal(OFFERS.room)
    await settle()
    expect([room.show.value, room.choices.value.map((c) => c.name), room.balanceAfter.value]).toEqual([true, ['Syria'], 700])
    Object.assign(room.form, { roomName: '  Evening Majlis ', countryId: 3, owner: ' Sara ', password: ' pw12', phone: ' 0944 ' })
    await shop.submitBuyRoom()
    expect(fake.argsOf('purchaseRoom')).toEqual([
      [1, { userId: 1, roomName: 'Evening Majlis', countryId: 3, owner: 'Sara', password: ' pw12', phone: '0944' }],
    ])
    expect(queuedNotices()).toEqual([
      ['success', 'Success', 'Purchase request submitted! Check your tickets for the access code once approved.'],
    ])
    expect([data().totalPoints, data().giftablePoints, room.show.value]).toEqual([700, 700, false])
    expect(features.loadTicketHistory).toHaveBeenCalledTimes(1)

    // Opened again, nothing of the last purchase is left.
    shop.openBuyServiceModal(OFFERS.room)
    expect([room.form.roomName, room.form.countryId, room.error.value]).toEqual(['', null, ''])
  })

  it.each([
    ['en-GB', 'en'],
    ['fr-FR', 'ar'],
  ])('a web view in %s sends the locale %s with a VIP name, boost, unban and root', async (language, locale) => {
    const { shop, fake } = setup({}, { language })
    shop.openBuyServiceModal(OFFERS.vipName)
    Object.assign(shop.typed.vipName.form, { vipName: 'Layal', password: 'pass', phone: '1' })
    await shop.submitBuyVipName()
    for (const [offer, dialog] of [
      [OFFERS.boost, shop.typed.vipBoost],
      [OFFERS.unban, shop.typed.unban],
      [OFFERS.root, shop.typed.root],
    ] as const) {
      shop.openBuyServiceModal(offer)
      await settle()
      Object.assign(dialog.form, { choiceId: dialog.choices.value[0].id, rootName: 'sara_root', password: 'pass' })
      await dialog.submit()
    }
    expect(fake.argsOf('purchaseVipName')[0][1]).toMatchObject({ locale })
    expect(fake.argsOf('purchaseVipBoost')).toEqual([[4, { userId: 1, roomId: 9, locale }]])
    expect(fake.argsOf('purchaseUnban')).toEqual([[5, { userId: 1, vipProfileId: 4, locale }]])
    expect(fake.argsOf('purchaseRoot')).toEqual([[6, { roomId: 9, rootName: 'sara_root', password: 'pass', locale }]])
    expect(fake.argsOf('listRoomsByCustomer')).toEqual([
      [1, true],
      [1, false],
    ])
  })

  it('a 3-character password is refused before anything is sent, and editing clears the error', async () => {
    const { shop, fake } = setup()
    shop.openBuyServiceModal(OFFERS.vipName)
    Object.assign(shop.typed.vipName.form, { vipName: 'Layal', password: 'abc', phone: '1' })
    await shop.submitBuyVipName()
    expect(shop.typed.vipName.error.value).toBe('Password must be at least 4 characters.')
    shop.typed.vipName.clearError()
    expect(shop.typed.vipName.error.value).toBe('')
    expect(fake.called()).not.toContain('purchaseVipName')
  })

  it('without a customer the choice dialogs load nothing and ask to sign in again', async () => {
    const { shop, fake } = setup()
    localStorage.removeItem('customerId')
    shop.openBuyServiceModal(OFFERS.boost)
    await settle()
    expect(shop.typed.vipBoost.error.value).toBe('Please sign in again.')
    expect(fake.called()).toEqual([])
  })

  it('a refusal stays in the dialog with its form; an answer without a balance leaves the balance; one purchase at a time', async () => {
    const running = pending()
    const { shop, fake, data } = setup({ purchaseRoot: [running.reply, refused('ROOT_NAME_TAKEN')] })
    const root = shop.typed.root
    shop.openBuyServiceModal(OFFERS.root)
    await settle()
    Object.assign(root.form, { choiceId: 9, rootName: 'dn_root', password: 'pass' })
    const first = root.submit()
    await root.submit()
    expect(root.busy.value).toBe(true)
    running.resolve({ success: true })
    await first
    expect([fake.argsOf('purchaseRoot').length, data().totalPoints]).toEqual([1, 5200])

    shop.openBuyServiceModal(OFFERS.root)
    await settle()
    Object.assign(root.form, { choiceId: 9, rootName: 'dn_root', password: 'pass' })
    await root.submit()
    expect([root.show.value, root.form.rootName, root.busy.value]).toEqual([true, 'dn_root', false])
    expect(root.error.value).toBe('This name is already taken as a Root for another room. Please choose a different name.')
  })

  it('a boost shows the day it would end once a room is chosen', async () => {
    const { shop } = setup({}, {})
    shop.openBuyServiceModal({ ...OFFERS.boost, duration_months: 1 })
    await settle()
    expect(shop.typed.vipBoost.expiryPreview.value).toBe('')
    shop.typed.vipBoost.form.choiceId = 9
    expect(shop.typed.vipBoost.expiryPreview.value).toBe('28/02/2025')
  })
})

describe('a plain offer', () => {
  it('deducts once, records the purchase at the top of the history and files the completed ticket', async () => {
    const { shop, fake, data, history } = setup()
    shop.openBuyServiceModal(OFFERS.color)
    shop.plain.serviceAdditionalInfo.value = 'Blue please'
    const buying = shop.plain.confirmBuyService()
    await shop.plain.confirmBuyService()
    await buying
    expect(fake.argsOf('adjustPoints')).toEqual([
      ['1', { amount: -200, type: 'purchase', reason: 'Purchase of "Name Color" service. - Additional info: Blue please' }],
    ])
    expect(fake.argsOf('createTicket')).toEqual([
      [
        {
          username: 'Sara',
          userId: '1',
          type: 'Service Purchase',
          details: 'Name Color',
          content: 'Purchase of Name Color service for 200 points. \n\nAdditional information: Blue please',
          status: 'Completed',
        },
      ],
    ])
    expect([data().totalPoints, data().servicesPurchased, data().pointsUsed]).toEqual([5000, 3, 1200])
    expect(history.prependRow.mock.calls[0][0]).toMatchObject({ id: 'TX1201', type: 'sent', points: 200, txTypeClass: 'purchase', dateTime: '05/03/2025' })
    expect(queuedNotices()).toEqual([['success', 'Success', 'Your purchase of "\u2068Name Color\u2069" has been completed successfully!']])
    expect([shop.plain.showBuyServiceModal.value, history.loadPointsHistory.mock.calls.length]).toEqual([false, 1])
  })

  it('when the record cannot be filed after the deduction, the dialog closes saying so and cannot deduct again', async () => {
    const { shop, fake, data } = setup({ createTicket: 'network' })
    shop.openBuyServiceModal(OFFERS.color)
    await shop.plain.confirmBuyService()
    await shop.plain.confirmBuyService()
    expect(fake.argsOf('adjustPoints')).toHaveLength(1)
    expect(data().totalPoints).toBe(5000)
    expect(shop.plain.showBuyServiceModal.value).toBe(false)
    expect(queuedNotices()).toEqual([
      ['error', 'Error', 'Your points were deducted, but the purchase could not be recorded. Please contact support.'],
    ])
  })

  it('a refused deduction changes nothing and says so', async () => {
    const { shop, fake, data } = setup({ adjustPoints: refused('INSUFFICIENT_POINTS') })
    shop.openBuyServiceModal(OFFERS.color)
    await shop.plain.confirmBuyService()
    expect([data().totalPoints, fake.called().includes('createTicket'), shop.plain.showBuyServiceModal.value]).toEqual([5200, false, true])
    expect(queuedNotices()).toEqual([['error', 'Error', 'Error purchasing service. Please try again.']])
  })

  it('too dear: the shortfall is known and Add More Points opens the add dialog 300 ms after closing', async () => {
    vi.useFakeTimers()
    const { shop, features } = setup({}, { totalPoints: 150 })
    shop.openBuyServiceModal(OFFERS.color)
    expect(shop.plain.balanceAfterPurchase.value).toBe(-50)
    shop.plain.handleAddMorePoints()
    expect(shop.plain.showBuyServiceModal.value).toBe(false)
    await vi.advanceTimersByTimeAsync(299)
    expect(features.openAddPoints).not.toHaveBeenCalled()
    await vi.advanceTimersByTimeAsync(1)
    expect(features.openAddPoints).toHaveBeenCalledTimes(1)
  })
})

describe('purchased items', () => {
  it('lists the items; a failure shows the service’s message in place of the list', async () => {
    const { shop } = setup({ myPurchases: [ok(DEFAULTS.myPurchases), status(500, { message: 'Service busy' }), 'network'] })
    const items = shop.purchased
    await items.loadAddedServices()
    expect(items.addedServices.value.map((item) => item.name)).toEqual(['Damascus Nights', 'Mira'])
    await items.loadAddedServices()
    expect([items.addedServices.value, items.addedServicesError.value, items.addedServicesLoading.value]).toEqual([[], 'Service busy', false])
    await items.loadAddedServices()
    expect(items.addedServicesError.value).toBe('')
  })

  it('Show, Hide and Show again asks twice; the code is copied, and masked when the detail closes', async () => {
    const { shop, fake, copied } = setup()
    const items = shop.purchased
    await items.loadAddedServices()
    items.openAddedServiceDetail(items.addedServices.value[0])
    await items.toggleRevealCode('room')
    expect(items.revealedCode.value).toBe('DN-7Q4ZKM')
    await items.toggleRevealCode('room')
    expect(items.revealedCode.value).toBe('')
    await items.toggleRevealCode('room')
    await items.copyRevealedCode()
    expect([fake.argsOf('revealRoomCode'), copied]).toEqual([[[1], [1]], ['DN-7Q4ZKM']])
    expect(queuedNotices()).toEqual([['success', 'Copied', 'Code copied to clipboard.']])
    items.closeAddedServiceDetail()
    expect(items.revealedCode.value).toBe('')
  })

  it('a code that arrives after the detail was closed is not shown; no code and refusals are told', async () => {
    const late = pending()
    const { shop } = setup({ revealVipCode: [late.reply, ok({ code: null }), status(403)] })
    const items = shop.purchased
    await items.loadAddedServices()
    const mira = items.addedServices.value[1]
    items.openAddedServiceDetail(mira)
    const reveal = items.toggleRevealCode('vip')
    items.closeAddedServiceDetail()
    items.openAddedServiceDetail(mira)
    late.resolve({ code: 'VC-1234' })
    await reveal
    expect([items.revealedCode.value, items.revealingCode.value]).toEqual(['', false])
    await items.toggleRevealCode('vip')
    await items.toggleRevealCode('vip')
    expect(queuedNotices().map(([, , text]) => text)).toEqual(['No code recorded for this item yet.', 'You do not own this item.'])
  })

  it('sign-out forgets the list and goes back to the first page', async () => {
    const many = Array.from({ length: 25 }, (_, i) => ({ id: i + 1, kind: 'room', name: `Room ${i + 1}` }))
    const { shop } = setup({ myPurchases: ok(many) })
    await shop.purchased.loadAddedServices()
    shop.purchased.goToAddedServicesPage(3)
    expect(shop.purchased.paginatedAddedServices.value.map((item) => item.id)).toEqual([21, 22, 23, 24, 25])
    shop.forget()
    expect([shop.purchased.addedServices.value, shop.purchased.addedServicesPage.value]).toEqual([[], 1])
  })
})
