import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref, shallowRef } from 'vue'
import { invalidateApiCache } from '@/api'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { queuedNotices, settle } from '../../testing/fakeCustomerServices'
import { fakeServices, ok, pending, refused, status, type Script } from '../../testing/fakeServices'
import { emptyCustomerData } from '../account/customerData'
import { createWallet } from './wallet'
import type { WalletServices } from './walletServices'

vi.mock('@/api', async (original) => ({ ...(await original<typeof import('@/api')>()), invalidateApiCache: vi.fn() }))

type Name = keyof WalletServices

const NOW = new Date(2025, 2, 5, 10, 30).getTime()

const DEFAULTS: Record<Name, unknown> = {
  getTransactionHistory: [
    { id: 1, name: 'Khaled', amount: 300, type: 'gift_received', date: '2025-03-01' },
    { id: 2, name: 'Zain', amount: -200, type: 'gift_sent', message: 'For the song', date: '2025-02-20' },
  ],
  findByEarningId: { id: 2, username: 'Khaled', is_verified: true },
  transferToCustomer: { success: true, newBalance: 950, newGiftable: 250 },
  adjustPoints: { success: true, id: 4242 },
  getUserPoints: { points: 1250, giftable_points: 300 },
  getAllVipProfiles: [
    { id: 1, user_id: 1, vip_name: 'Nora' },
    { id: 2, user_id: '1', vip_name: 'Mira' },
    { id: 3, user_id: 2, vip_name: 'Zain' },
  ],
}

function setup(script: Script<Name> = {}) {
  localStorage.setItem('customerId', '1')
  const fake = fakeServices<Name, WalletServices>(DEFAULTS, script)
  const account = {
    customerData: shallowRef({ ...emptyCustomerData(), totalPoints: 1000, giftablePoints: 300 }),
    customerName: ref('Sara'),
    customerServiceLoggedIn: ref(true),
  }
  const celebrities = vi.fn()
  const wallet = createWallet({ services: fake.services, account, features: { fetchCelebrities: celebrities }, now: () => NOW })
  const balances = () => [account.customerData.value.totalPoints, account.customerData.value.giftablePoints]
  return { wallet, fake, account, celebrities, balances }
}

beforeEach(() => {
  localStorage.clear()
  notify.clear()
  i18n.global.locale.value = 'en'
  vi.mocked(invalidateApiCache).mockClear()
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('the points history', () => {
  it('is read for the stored customer; a failed read keeps the rows', async () => {
    const { wallet, fake } = setup({ getTransactionHistory: [ok(DEFAULTS.getTransactionHistory), 'network'] })
    await wallet.history.loadPointsHistory()
    expect(wallet.history.pointsHistory.value.map((r) => [r.id, r.name, r.points])).toEqual([
      ['TX1', 'Khaled', 300],
      ['TX2', 'Zain', 200],
    ])
    await wallet.history.loadPointsHistory()
    expect(wallet.history.pointsHistory.value).toHaveLength(2)
    expect(fake.argsOf('getTransactionHistory')).toEqual([['1'], ['1']])
  })

  it('an answer that arrives after sign-out is not shown', async () => {
    const late = pending()
    const { wallet } = setup({ getTransactionHistory: late.reply })
    const load = wallet.history.loadPointsHistory()
    wallet.forget()
    localStorage.removeItem('customerId')
    late.resolve(DEFAULTS.getTransactionHistory)
    await load
    expect(wallet.history.pointsHistory.value).toEqual([])
  })

  it('pages ten rows; a new row returns to page 1, sign-out forgets rows, selection and page', async () => {
    const eleven = Array.from({ length: 11 }, (_, i) => ({ id: i + 1, amount: 1, name: 'x' }))
    const { wallet } = setup({ getTransactionHistory: ok(eleven) })
    const h = wallet.history
    await h.loadPointsHistory()
    expect(h.pointsHistoryTotalPages.value).toBe(2)
    h.goToPointsHistoryPage('abc')
    expect(h.pointsHistoryPage.value).toBe(1)
    h.goToPointsHistoryPage(99)
    expect([h.pointsHistoryPage.value, h.paginatedPointsHistory.value.map((r) => r.id)]).toEqual([2, ['TX11']])
    h.viewTransaction(h.paginatedPointsHistory.value[0])
    await h.loadPointsHistory()
    expect(h.pointsHistoryPage.value).toBe(2)
    h.prependRow({ ...h.pointsHistory.value[0], id: 'TX-1' })
    expect(h.pointsHistoryPage.value).toBe(1)
    h.goToPointsHistoryPage(2)
    wallet.forget()
    expect([h.pointsHistory.value, h.selectedTransaction.value, h.pointsHistoryPage.value]).toEqual([[], null, 1])
  })
})

describe('sending points', () => {
  async function verified(script: Script<Name> = {}) {
    const s = setup(script)
    s.wallet.send.openSendPointsModal()
    s.wallet.send.pointsRecipient.value = ' KX-77120 '
    await s.wallet.send.verifyRecipient()
    return s
  }

  it('opens with 50 and nothing found; verifies the trimmed earning ID', async () => {
    const { wallet, fake } = await verified()
    expect(wallet.send.pointsToSend.value).toBe(50)
    expect(fake.argsOf('findByEarningId')).toEqual([['KX-77120']])
    expect(wallet.send.recipientFound.value?.username).toBe('Khaled')
    wallet.send.onRecipientInput()
    expect([wallet.send.recipientFound.value, wallet.send.recipientError.value]).toEqual([null, null])
  })

  it.each([
    ['an empty earning ID, without asking', '  ', ok({}), "Please enter the recipient's Earning ID.", 0],
    ['404', 'KX-1', status(404, { code: 'NOT_FOUND' }), 'Recipient not found. Check the Earning ID.', 1],
    ['another refusal', 'KX-1', status(500), 'Could not verify the recipient. Try again.', 1],
    ['no answer', 'KX-1', 'network' as const, 'Could not verify the recipient. Try again.', 1],
  ])('a verification with %s', async (_case, typed, reply, error, asked) => {
    const { wallet, fake } = setup({ findByEarningId: reply })
    wallet.send.recipientFound.value = { id: 9 }
    wallet.send.pointsRecipient.value = typed
    await wallet.send.verifyRecipient()
    expect([wallet.send.recipientFound.value, wallet.send.recipientError.value]).toEqual([null, error])
    expect(fake.called()).toHaveLength(asked)
  })

  it('an answer for an earning ID changed meanwhile is dropped', async () => {
    const late = pending()
    const { wallet } = setup({ findByEarningId: late.reply })
    wallet.send.pointsRecipient.value = 'KX-1'
    const asking = wallet.send.verifyRecipient()
    wallet.send.pointsRecipient.value = 'KX-2'
    late.resolve({ id: 5, username: 'Someone' })
    await asking
    expect(wallet.send.recipientFound.value).toBeNull()
  })

  it('a send takes the service figures, puts its row first, closes, tells and resets', async () => {
    const { wallet, fake, balances } = await verified({ getTransactionHistory: ok([]) })
    wallet.send.pointsToSend.value = 70
    await wallet.send.sendPoints()
    expect(fake.argsOf('transferToCustomer')).toEqual([[{ receiverUserId: 2, amount: 70, note: null }]])
    expect(balances()).toEqual([950, 250])
    expect(wallet.history.pointsHistory.value[0]).toEqual({
      id: `TX-${NOW}`,
      type: 'sent',
      name: 'Khaled',
      points: 70,
      txTypeLabel: '',
      txTypeClass: '',
      message: 'No message',
      dateTime: '05/03/2025',
    })
    expect(wallet.send.showSendPointsModal.value).toBe(false)
    expect(queuedNotices()).toEqual([['success', 'Success', 'Successfully sent 70 points to \u2068Khaled\u2069!']])
    expect([wallet.send.pointsRecipient.value, wallet.send.pointsToSend.value, wallet.send.recipientFound.value]).toEqual(['', 50, null])
    // The cached history would hide the new row on the next read.
    expect(vi.mocked(invalidateApiCache).mock.calls).toContainEqual(['/points/users/1/history'])
  })

  it('a double click sends once', async () => {
    const answer = pending()
    const { wallet, fake } = await verified({ transferToCustomer: answer.reply })
    const first = wallet.send.sendPoints()
    await wallet.send.sendPoints()
    answer.resolve({ newBalance: 950 })
    await first
    await wallet.send.sendPoints()
    expect(fake.called().filter((n) => n === 'transferToCustomer')).toHaveLength(1)
  })

  it('a refusal keeps the dialog and its fields, corrects the balances and says why', async () => {
    const { wallet, balances } = await verified({
      transferToCustomer: refused('INSUFFICIENT_GIFTABLE_BALANCE', { currentBalance: 900, giftablePoints: 20 }),
    })
    wallet.send.pointsMessage.value = 'hi'
    await wallet.send.sendPoints()
    expect(balances()).toEqual([900, 20])
    expect(wallet.send.showSendPointsModal.value).toBe(true)
    expect(wallet.send.pointsMessage.value).toBe('hi')
    expect(queuedNotices()).toEqual([['error', 'Error', 'You cannot send more than your giftable points. Giftable balance: 20']])
  })

  it('a local refusal asks nothing', async () => {
    const { wallet, fake } = await verified()
    wallet.send.pointsToSend.value = 301
    await wallet.send.sendPoints()
    expect(fake.called()).not.toContain('transferToCustomer')
    expect(queuedNotices()[0][2]).toBe('You cannot send more than your giftable points. Giftable balance: 300')
  })
})

describe('adding points', () => {
  it.each([
    ['one own registered name: no boost choice and no target', [{ id: 1, user_id: 1, vip_name: 'Nora' }], false, undefined],
    ['two: the chosen one is boosted', DEFAULTS.getAllVipProfiles, true, 2],
  ])('%s', async (_case, profiles, offered, target) => {
    const { wallet, fake } = setup({ getAllVipProfiles: ok(profiles) })
    wallet.add.openAddPointsModal()
    await settle()
    wallet.add.addPointsTargetVipId.value = 2
    expect(wallet.add.offersBoost.value).toBe(offered)
    await wallet.add.addPoints()
    const [[, body]] = fake.argsOf('adjustPoints') as Array<[string, Record<string, unknown>]>
    expect(body.targetVipProfileId).toBe(target)
  })

  it('a purchase raises the total, puts its row first, tells and reads own names and the showcase again', async () => {
    const reread = pending()
    const { wallet, fake, celebrities, balances } = setup({ getUserPoints: reread.reply })
    wallet.add.openAddPointsModal()
    await settle()
    expect(wallet.vipProfiles.myVipProfiles.value.map((p) => p.vip_name)).toEqual(['Nora', 'Mira'])
    expect([wallet.add.pointsToAdd.value, wallet.add.paymentMethod.value]).toEqual([100, 'creditcard'])
    wallet.add.pointsToAdd.value = '250'
    wallet.add.paymentMethod.value = 'paypal'
    await wallet.add.addPoints()
    expect(fake.argsOf('adjustPoints')).toEqual([['1', { amount: 250, reason: 'Points purchase via paypal', type: 'recharge' }]])
    // Whether the bought points may be given is the service's word: the giftable balance is not raised here.
    expect(balances()).toEqual([1250, 300])
    expect(fake.argsOf('getUserPoints')).toEqual([['1']])
    reread.resolve({ points: 1250, giftable_points: 550 })
    await settle()
    expect(balances()).toEqual([1250, 550])
    expect(wallet.history.pointsHistory.value[0]).toMatchObject({ id: 'TX4242', type: 'received', name: 'System Adjustment', points: 250, message: 'Points purchase via paypal' })
    expect(queuedNotices()).toEqual([['success', 'Success', 'Successfully purchased 250 points using \u2068paypal\u2069!']])
    expect(wallet.add.showAddPointsModal.value).toBe(false)
    expect(fake.called().filter((n) => n === 'getAllVipProfiles')).toHaveLength(2)
    expect(celebrities).toHaveBeenCalledOnce()
    expect(vi.mocked(invalidateApiCache).mock.calls).toEqual([['/points/users/1/history'], ['/vip-profiles']])
  })

  it('a balance read that fails after a purchase keeps the figures shown', async () => {
    const { wallet, balances } = setup({ getUserPoints: 'network' })
    await wallet.add.addPoints()
    await settle()
    expect(balances()).toEqual([1100, 300])
  })

  it('a balance read that answers after sign-out is not shown', async () => {
    const reread = pending()
    const { wallet, account, balances } = setup({ getUserPoints: reread.reply })
    await wallet.add.addPoints()
    account.customerServiceLoggedIn.value = false
    account.customerData.value = emptyCustomerData()
    reread.resolve({ points: 9, giftable_points: 9 })
    await settle()
    expect(balances()).toEqual([0, 0])
  })

  it.each([
    ['an empty amount', '', false, 'Please enter a valid amount of points'],
    ['no customer', 100, true, 'You must be logged in to add points'],
  ])('%s is refused before asking', async (_case, amount, signedOut, text) => {
    const { wallet, fake } = setup()
    if (signedOut) localStorage.removeItem('customerId')
    wallet.add.pointsToAdd.value = amount
    await wallet.add.addPoints()
    expect(fake.called()).not.toContain('adjustPoints')
    expect(queuedNotices()[0][2]).toBe(text)
  })

  it('the rate limit is said in the user language; the dialog stays; a double click buys once', async () => {
    const answer = pending()
    const { wallet, fake } = setup({ adjustPoints: [answer.reply, status(429, { message: 'x' })] })
    wallet.add.openAddPointsModal()
    const first = wallet.add.addPoints()
    await wallet.add.addPoints()
    answer.reject(Object.assign(new Error('429'), { response: { status: 429, data: {} } }))
    await first
    expect(fake.called().filter((n) => n === 'adjustPoints')).toHaveLength(1)
    expect(wallet.add.showAddPointsModal.value).toBe(true)
    expect(queuedNotices()).toEqual([['warning', 'Notice', 'Too many requests. Please wait a moment and try again.']])
  })
})

describe('own registered names', () => {
  it.each([
    ['with a customer id', '1', ok(DEFAULTS.getAllVipProfiles), ['Nora', 'Mira']],
    ['without one', null, ok(DEFAULTS.getAllVipProfiles), []],
    ['when the list fails', '1', 'network' as const, []],
  ])('%s', async (_case, id, reply, names) => {
    const { wallet } = setup({ getAllVipProfiles: reply })
    if (id === null) localStorage.removeItem('customerId')
    await wallet.vipProfiles.loadMyVipProfiles()
    expect(wallet.vipProfiles.myVipProfiles.value.map((p) => p.vip_name)).toEqual(names)
  })
})
