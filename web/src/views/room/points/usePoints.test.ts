// The send-points and buy-points dialogs over a room session store the test plays the service for, with the
// balance and purchase requests answered when the test wants.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import { keyT, member, testStore } from '../testing/roomFixtures'
import { LOADING } from './pointsRules'
import { createBuyPoints, PURCHASE_TIMEOUT_MS } from './useBuyPoints'
import { createSendPoints, type SendTarget } from './useSendPoints'

function later<T>() {
  let resolve!: (value: T) => void
  const promise = new Promise<T>((res) => (resolve = res))
  return { promise, resolve }
}

const balance = (points: number, giftablePoints?: number) => Promise.resolve({ data: { points, giftablePoints, userId: 1 } })
const ZAIN: SendTarget = { id: 'z', name: 'Zain', vipId: 3 }
const FSI = '\u2068'
const PDI = '\u2069'

function setup({ vip = { id: 1 } as Record<string, unknown> | null, token = 'vip-token' as string | null } = {}) {
  const me = member('me', { username: 'Nora', vip })
  const { store, io } = testStore({ you: me, users: [me, member('z', { username: 'Zain', vip: { id: 3 } })] })
  const notify = { success: vi.fn(), warning: vi.fn() }
  const getPointsBalance = vi.fn((_vipId: string | number): Promise<{ data: unknown }> => balance(100, 60))
  const send = createSendPoints({ store, getPointsBalance, notify, t: keyT })
  const recharge = vi.fn((_token: string, _purchase: { amount: number; paymentMethod: string }, _options: { signal: AbortSignal }) =>
    Promise.resolve({ data: { success: true } }) as Promise<unknown>,
  )
  const buy = createBuyPoints({ vipToken: () => token, recharge, send, notify, t: keyT })
  io.sent.length = 0
  return { store, io, notify, getPointsBalance, send, recharge, buy, m: send.sendPointsModal, b: buy.buyPointsModal }
}

async function opened(over: Parameters<typeof setup>[0] = {}) {
  const t = setup(over)
  t.send.openSendPoints(ZAIN)
  await flushPromises()
  return t
}

/** A purchase started from the open buy dialog, answered when the test says. */
function purchaseRunning(t: ReturnType<typeof setup>) {
  const reply = later<unknown>()
  t.recharge.mockReturnValueOnce(reply.promise)
  t.buy.openBuyPointsModal()
  return { reply, done: t.buy.submitBuyPoints() }
}

afterEach(() => {
  vi.useRealTimers()
})

describe('opening the send dialog', () => {
  it('shows the recipient and loads the balances of the own profile', async () => {
    const t = setup()
    t.send.openSendPoints({ id: 'z', name: '', vipId: 3 })
    expect(t.m).toMatchObject({ show: true, targetUsername: 'User', totalBalance: LOADING, availablePoints: LOADING, showInRoom: true })
    await flushPromises()
    expect(t.getPointsBalance).toHaveBeenCalledWith(1)
    expect(t.m).toMatchObject({ totalBalance: 100, availablePoints: 60, ownerUserId: 1 })
  })

  it('without a VIP profile of one’s own warns and opens nothing', () => {
    const t = setup({ vip: null })
    t.send.openSendPoints(ZAIN)
    expect(t.notify.warning).toHaveBeenCalledWith('chat.room.toast.sendPoints', 'chat.room.toast.sendPointsVipRequired')
    expect(t.m.show).toBe(false)
  })

  it('a balance that fails to load shows no figures but still lets the service decide', async () => {
    const t = setup()
    t.getPointsBalance.mockReturnValueOnce(Promise.reject(new Error('403')))
    t.send.openSendPoints(ZAIN)
    await flushPromises()
    expect(t.m).toMatchObject({ totalBalance: null, availablePoints: null, error: 'chat.room.toast.couldNotLoadPoints' })
    t.m.amount = '5000'
    t.send.submitSendPoints()
    expect(t.io.payloads('chat:points-transfer-request')).toHaveLength(1)
  })

  it('drops the balance of an earlier opening that answers late', async () => {
    const t = setup()
    const first = later<{ data: unknown }>()
    t.getPointsBalance.mockReturnValueOnce(first.promise)
    t.send.openSendPoints(ZAIN)
    t.send.closeSendPointsModal()
    t.send.openSendPoints(ZAIN)
    await flushPromises()
    first.resolve({ data: { points: 7, giftablePoints: 7 } })
    await flushPromises()
    expect(t.m).toMatchObject({ totalBalance: 100, availablePoints: 60 })
  })
})

describe('sending points', () => {
  it('sends the plain number once, with a note never over 255 characters', async () => {
    const t = await opened()
    Object.assign(t.m, { amount: '0025', note: 'n'.repeat(300), showInRoom: false })
    t.send.submitSendPoints()
    t.send.submitSendPoints()
    expect(t.io.payloads('chat:points-transfer-request')).toEqual([{ targetClientId: 'z', amount: 25, note: 'n'.repeat(255), showInRoom: false }])
    expect(t.m.sending).toBe(true)
  })

  it('an accepted transfer without a new balance lowers both figures, thanks the user and closes', async () => {
    const t = await opened()
    t.m.amount = '25'
    t.send.submitSendPoints()
    t.io.answer('chat:points-transfer-request', { ok: true })
    expect(t.notify.success).toHaveBeenCalledWith('chat.room.toast.pointsSent', `chat.room.toast.pointsSentBody(amount=25,user=${FSI}Zain${PDI})`)
    expect(t.m).toMatchObject({ show: false, amount: '', sending: false, targetClientId: '' })
  })

  it('a refusal shows the service’s words and takes its figures; the user may try again', async () => {
    const t = await opened()
    t.m.amount = '50'
    t.send.submitSendPoints()
    t.io.answer('chat:points-transfer-request', {
      ok: false,
      error: { code: 'INSUFFICIENT_GIFTABLE_BALANCE', message: 'You can only send points you bought.', currentBalance: 100, giftablePoints: 20 },
    })
    expect(t.m).toMatchObject({ show: true, sending: false, error: 'You can only send points you bought.', totalBalance: 100, availablePoints: 20 })
    t.send.submitSendPoints()
    expect(t.m.error).toBe('chat.room.toast.notEnoughPoints')
  })

  it('a target who left the room is refused without sending', async () => {
    const t = await opened()
    t.io.serverSends('room:user-left', { clientId: 'z' })
    t.m.amount = '5'
    t.send.submitSendPoints()
    expect(t.m.error).toBe('chat.room.toast.userLeftRoom')
    expect(t.io.events('chat:points-transfer-request')).toEqual([])
  })

  it('a transfer accepted after the dialog closed is still told; a refusal then is dropped', async () => {
    const t = await opened()
    t.m.amount = '5'
    t.send.submitSendPoints()
    t.send.closeSendPointsModal()
    t.io.answer('chat:points-transfer-request', { ok: true, newBalance: 1 })
    expect(t.notify.success).toHaveBeenCalledWith('chat.room.toast.pointsSent', `chat.room.toast.pointsSentBody(amount=5,user=${FSI}Zain${PDI})`)
    expect(t.m).toMatchObject({ show: false, sending: false, totalBalance: LOADING })

    t.send.openSendPoints(ZAIN)
    await flushPromises()
    t.m.amount = '7'
    t.send.submitSendPoints()
    t.send.closeSendPointsModal()
    t.io.answer('chat:points-transfer-request', { ok: false, error: { code: 'INSUFFICIENT_BALANCE', message: 'No.' } })
    expect(t.notify.success).toHaveBeenCalledTimes(1)
    expect(t.m).toMatchObject({ show: false, error: '' })
  })

  it('a transfer accepted after the dialog was opened again reads the new opening’s balance again', async () => {
    const t = await opened()
    t.m.amount = '5'
    t.send.submitSendPoints()
    t.send.closeSendPointsModal()
    t.send.openSendPoints(ZAIN)
    await flushPromises()
    t.getPointsBalance.mockReturnValueOnce(balance(95, 55))
    t.io.answer('chat:points-transfer-request', { ok: true })
    await flushPromises()
    expect(t.notify.success).toHaveBeenCalledTimes(1)
    expect(t.m).toMatchObject({ show: true, sending: false, totalBalance: 95, availablePoints: 55 })
  })
})

describe('buying points', () => {
  it.each([
    ['an amount that is not a positive whole number', '2.5', 'vip-token', 'chat.room.sendPointsModal.purchaseInvalidAmount'],
    ['no VIP token in this window', '100', null, 'chat.room.sendPointsModal.purchaseNoVip'],
  ])('%s is refused before anything is sent', async (_case, amount, token, error) => {
    const t = await opened({ token })
    t.buy.openBuyPointsModal()
    t.b.amount = amount
    await t.buy.submitBuyPoints()
    expect(t.b.error).toBe(error)
    expect(t.recharge).not.toHaveBeenCalled()
  })

  it('a purchase adds to the total, says so, closes and reads the giftable balance from the service', async () => {
    const t = await opened()
    t.buy.openBuyPointsModal()
    expect(t.b).toMatchObject({ show: true, amount: 100, paymentMethod: 'creditcard' })
    t.b.paymentMethod = 'paypal'
    const reload = later<{ data: unknown }>()
    t.getPointsBalance.mockReturnValueOnce(reload.promise)
    const done = Promise.all([t.buy.submitBuyPoints(), t.buy.submitBuyPoints()])
    await flushPromises()
    expect(t.recharge).toHaveBeenCalledTimes(1)
    expect(t.recharge.mock.calls[0].slice(0, 2)).toEqual(['vip-token', { amount: 100, paymentMethod: 'paypal' }])
    expect(t.m).toMatchObject({ totalBalance: 200, availablePoints: 60 })
    expect(t.b.show).toBe(false)
    expect(t.notify.success).toHaveBeenCalledWith('chat.room.sendPointsModal.purchaseSuccess', 'chat.room.sendPointsModal.purchaseSuccessBody(amount=100)')
    reload.resolve({ data: { points: 205, giftablePoints: 165 } })
    await done
    expect(t.m).toMatchObject({ totalBalance: 205, availablePoints: 165 })
  })

  it('gives up after 15 seconds, and reads the balance again before Purchase can be pressed again', async () => {
    vi.useFakeTimers()
    const t = await opened()
    t.recharge.mockImplementationOnce(
      (_token, _purchase, { signal }) =>
        new Promise((_resolve, reject) => signal.addEventListener('abort', () => reject(Object.assign(new Error('canceled'), { code: 'ERR_CANCELED' })))),
    )
    t.buy.openBuyPointsModal()
    const done = t.buy.submitBuyPoints()
    await vi.advanceTimersByTimeAsync(PURCHASE_TIMEOUT_MS - 1)
    expect(t.b.submitting).toBe(true)
    const reload = later<{ data: unknown }>()
    t.getPointsBalance.mockReturnValueOnce(reload.promise)
    await vi.advanceTimersByTimeAsync(1)
    expect(t.getPointsBalance).toHaveBeenCalledTimes(2)
    expect(t.b.submitting).toBe(true)
    reload.resolve({ data: { points: 200, giftablePoints: 160 } })
    await done
    expect(t.b).toMatchObject({ show: true, submitting: false, error: 'chat.room.sendPointsModal.purchaseFailed' })
    expect(t.m).toMatchObject({ totalBalance: 200, availablePoints: 160 })
    expect(vi.getTimerCount()).toBe(0)
  })

  it('a refusal shows the service’s words; the dialog cannot be closed while a purchase runs', async () => {
    const t = await opened()
    const { reply, done } = purchaseRunning(t)
    t.buy.closeBuyPointsModal()
    expect(t.b.show).toBe(true)
    reply.resolve(Promise.reject({ response: { status: 503, data: { message: 'Buying points is paused.' } } }))
    await done
    expect(t.b).toMatchObject({ show: true, submitting: false, error: 'Buying points is paused.' })
    expect(t.getPointsBalance).toHaveBeenCalledTimes(1)
  })

  it('closing both dialogs stops waiting: a purchase that answers later changes nothing', async () => {
    const t = await opened()
    const { reply, done } = purchaseRunning(t)
    t.buy.abandon()
    t.send.closeSendPointsModal()
    expect(t.recharge.mock.calls[0][2].signal.aborted).toBe(true)
    reply.resolve({ data: { success: true } })
    await done
    expect(t.notify.success).not.toHaveBeenCalled()
    expect(t.b).toMatchObject({ show: false, submitting: false, error: '' })
  })
})
