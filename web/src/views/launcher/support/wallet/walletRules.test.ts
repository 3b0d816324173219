import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import {
  addPointsBody,
  addRefusalText,
  balancesAfterSend,
  checkSend,
  parsePointsAmount,
  sendRefusal,
  toHistoryRows,
  translateTxName,
  truncateMessage,
  txTypeStyle,
  type PointsTransaction,
} from './walletRules'

beforeEach(() => {
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

const tx = (fields: Partial<PointsTransaction>): PointsTransaction => ({ id: 7, amount: 10, date: '2025-03-05', ...fields })

describe('transaction kinds', () => {
  it.each([
    ['gift_sent', -5, 'Gift Sent', 'gift-sent'],
    ['gift_received', 5, 'Gift Received', 'gift-received'],
    ['admin_adjust', -5, 'System Adjustment', 'system'],
    ['purchase', -5, 'Service Purchase', 'purchase'],
    ['recharge', 5, 'Points Purchase', 'purchase'],
    ['withdraw_request', -5, 'Withdraw Points', 'withdraw'],
    ['withdraw_refund', 5, 'Refund after rejected withdraw', 'withdraw-refund'],
    ['bonus', 5, 'System Adjustment', 'system'],
    ['bonus', 0, 'Service Purchase', 'purchase'],
    [undefined, -1, 'Service Purchase', 'purchase'],
    ['toString', 3, 'System Adjustment', 'system'],
  ])('%s with %i points reads %s (%s)', (type, amount, label, cls) => {
    const [row] = toHistoryRows([tx({ type, amount })])
    expect([row.txTypeLabel, row.txTypeClass]).toEqual([label, cls])
    expect(txTypeStyle(type, amount).cls).toBe(cls)
  })

  it.each([
    ['Point Withdraw', 'Withdraw Points', 'سحب النقاط'],
    ['  point withdraw REFUND ', 'Refund after rejected withdraw', 'استرداد بعد رفض السحب'],
    ['Service Purchase', 'Service Purchase', 'شراء خدمة'],
    ['SYSTEM', 'System Adjustment', 'تعديل من النظام'],
    ['Khaled', 'Khaled', 'Khaled'],
    ['System user', 'System user', 'System user'],
  ])('the service name %j reads %j (Arabic %j)', (name, english, arabic) => {
    expect(translateTxName(name)).toBe(english)
    i18n.global.locale.value = 'ar'
    expect(translateTxName(name)).toBe(arabic)
  })
})

describe('history rows', () => {
  it('maps a credit and a debit in the order received', () => {
    const rows = toHistoryRows([
      tx({ id: 1, name: 'Khaled', amount: 300, type: 'gift_received', message: '', description: 'From Khaled', date: '2025-03-05' }),
      tx({ id: 2, name: 'Zain', amount: '-200', type: 'gift_sent', message: 'For the song', date: 'not a date' }),
    ])
    expect(rows).toEqual([
      {
        id: 'TX1',
        type: 'received',
        name: 'Khaled',
        points: 300,
        txTypeLabel: 'Gift Received',
        txTypeClass: 'gift-received',
        message: 'From Khaled',
        dateTime: '05/03/2025',
      },
      {
        id: 'TX2',
        type: 'sent',
        name: 'Zain',
        points: 200,
        txTypeLabel: 'Gift Sent',
        txTypeClass: 'gift-sent',
        message: 'For the song',
        dateTime: 'N/A',
      },
    ])
  })

  it.each([
    ['amount 0 without a kind: a sent row of 0 named as a purchase', { amount: 0, name: '' }, 'sent', 0, 'Service Purchase', 'purchase'],
    ['an empty name of a credit reads as System', { amount: 50, name: '' }, 'received', 50, 'System Adjustment', 'system'],
    ['a missing name of a debit', { amount: -50, name: null }, 'sent', 50, 'Service Purchase', 'purchase'],
  ])('%s', (_case, fields, type, points, name, cls) => {
    const [row] = toHistoryRows([tx(fields)])
    expect([row.type, row.points, row.name, row.txTypeClass]).toEqual([type, points, name, cls])
  })
})

describe('truncateMessage', () => {
  it.each([
    ['one two three four five', 'one two three four five'],
    ['one two three four five six', 'one two three four five...'],
    ['', ''],
    [null, ''],
    ['a  b c d e', 'a  b c d...'],
  ])('%j → %j', (message, shown) => {
    expect(truncateMessage(message)).toBe(shown)
  })
})

describe('parsePointsAmount', () => {
  it.each([
    ['50', 50],
    [50, 50],
    ['007', 7],
    ['', 0],
    ['0', 0],
    [-3, 0],
    ['-3', 0],
    [2.5, 0],
    ['2.5', 0],
    ['1e3', 0],
    ['abc', 0],
    [null, 0],
  ])('%j gives %j', (value, amount) => {
    expect(parsePointsAmount(value)).toBe(amount)
  })
})

describe('checks before sending, in order', () => {
  it.each([
    ['no recipient verified, even with a bad amount', false, '2.5', 40, 'Please verify the recipient first.'],
    ['2.5 points', true, '2.5', 100, 'Please enter a whole number of points above 0.'],
    ['−3 points', true, -3, 100, 'Please enter a whole number of points above 0.'],
    ['50 with 40 giftable names the 40', true, 50, 40, 'You cannot send more than your giftable points. Giftable balance: 40'],
    ['a giftable balance that is not a number counts as 0', true, 1, 'x', 'You cannot send more than your giftable points. Giftable balance: 0'],
  ])('%s', (_case, found, typed, giftable, refusal) => {
    expect(checkSend(found, typed, giftable)).toEqual({ refusal })
  })

  it('all 40 of 40 giftable may go', () => {
    expect(checkSend(true, '40', 40)).toEqual({ amount: 40 })
  })
})

describe('balances', () => {
  const before = { totalPoints: 100, giftablePoints: 30 }

  it.each([
    ['with both figures', { newBalance: 60, newGiftable: 0 }, { totalPoints: 60, giftablePoints: 0 }],
    ['without newBalance: the total falls by the amount', { newGiftable: 5 }, { totalPoints: 60, giftablePoints: 5 }],
    ['without newGiftable: never below 0', { newBalance: 60 }, { totalPoints: 60, giftablePoints: 0 }],
    ['figures as text are not figures', { newBalance: '1', newGiftable: '1' }, { totalPoints: 60, giftablePoints: 0 }],
    ['no answer body', null, { totalPoints: 60, giftablePoints: 0 }],
  ])('after sending 40, %s', (_case, answer, after) => {
    expect(balancesAfterSend(before, 40, answer)).toEqual(after)
  })

  it.each([
    ['SELF_TRANSFER', {}, 'You cannot send points to yourself.', before],
    ['SAME_ACCOUNT', {}, 'You cannot send points to yourself.', before],
    [
      'INSUFFICIENT_GIFTABLE_BALANCE',
      { currentBalance: 90, giftablePoints: 12 },
      'You cannot send more than your giftable points. Giftable balance: 12',
      { totalPoints: 90, giftablePoints: 12 },
    ],
    [
      'INSUFFICIENT_GIFTABLE_BALANCE',
      {},
      'You cannot send more than your giftable points. Giftable balance: 0',
      before,
    ],
    ['INSUFFICIENT_BALANCE', { currentBalance: 10, giftablePoints: 2 }, "You don't have enough points.", { totalPoints: 10, giftablePoints: 30 }],
    ['RECEIVER_NOT_FOUND', { currentBalance: 1 }, 'Recipient not found.', before],
    ['SERVICE_PAUSED', {}, 'Error sending points. Please try again.', before],
    [undefined, {}, 'Error sending points. Please try again.', before],
  ])('a refusal %s says so and corrects the balances from its figures', (code, fields, text, balances) => {
    expect(sendRefusal(before, { code, ...fields })).toEqual({ text, balances })
  })
})

describe('adding points', () => {
  it.each([
    ['no target', '', { amount: 100, reason: 'Points purchase via paypal', type: 'recharge' }],
    ['a target id as text', '9', { amount: 100, reason: 'Points purchase via paypal', type: 'recharge', targetVipProfileId: 9 }],
    ['a target id', 4, { amount: 100, reason: 'Points purchase via paypal', type: 'recharge', targetVipProfileId: 4 }],
  ])('the body with %s', (_case, target, body) => {
    expect(addPointsBody(100, 'paypal', target)).toEqual(body)
  })

  it.each([
    ['the rate-limit code', { code: 'TOO_MANY_REQUESTS', message: 'x' }, 400, 'Too many requests. Please wait a moment and try again.'],
    ['HTTP 429', { message: 'Slow down' }, 429, 'Too many requests. Please wait a moment and try again.'],
    ["the service's sentence", { code: 'SERVICE_PAUSED', message: 'Buying points is paused.' }, 503, 'Buying points is paused.'],
    ['nothing to go by', {}, 0, 'Purchase failed. Please try again.'],
  ])('a refused purchase with %s', (_case, failure, status, text) => {
    expect(addRefusalText(failure, status)).toBe(text)
  })
})
