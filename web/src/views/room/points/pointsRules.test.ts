import { describe, expect, it } from 'vitest'
import { afterRefusal, afterTransfer, checkTransfer, LOADING, readBalance, refusesKey, refusesPaste } from './pointsRules'

describe('checks before a transfer, in order', () => {
  it.each([
    ['leading zeros are the plain number', '007', 60, true, { amount: 7 }],
    ['a number field’s number', 25, 60, true, { amount: 25 }],
    ['an empty field', '', 60, true, { refusal: 'enterPositiveWhole' }],
    ['a decimal point', '2.5', 60, true, { refusal: 'enterPositiveWhole' }],
    ['a minus sign', '-3', 60, true, { refusal: 'enterPositiveWhole' }],
    ['beyond the safe whole numbers', '9007199254740993', null, true, { refusal: 'enterPositiveWhole' }],
    ['zero', '000', 60, true, { refusal: 'amountGreaterZero' }],
    ['61 of 60 giftable', '61', 60, true, { refusal: 'notEnoughPoints' }],
    ['all 60 giftable', '60', 60, true, { amount: 60 }],
    ['a balance that failed to load leaves it to the service', '5000', null, true, { amount: 5000 }],
    ['a target gone from the room', '5', 60, false, { refusal: 'userLeftRoom' }],
    ['too much for a target gone: the amount speaks first', '61', 60, false, { refusal: 'notEnoughPoints' }],
  ] as const)('%s', (_case, typed, available, present, result) => {
    expect(checkTransfer(typed, available, present)).toEqual(result)
  })
})

describe('the balance answer', () => {
  it.each([
    ['100 total, 60 giftable', { points: 100, giftablePoints: 60, userId: 4 }, 100, 60, 4],
    ['giftable missing', { points: 100 }, 100, 100, null],
    ['giftable above the total', { points: 100, giftablePoints: 250 }, 100, 100, null],
    ['giftable below zero', { points: 100, giftablePoints: -5 }, 100, 0, null],
    ['nothing usable', null, 0, 0, null],
  ])('%s', (_case, answer, total, available, owner) => {
    expect(readBalance(answer)).toEqual({ totalBalance: total, availablePoints: available, ownerUserId: owner })
  })
})

describe('balances after an answer', () => {
  const before = { totalBalance: 100, availablePoints: 60 }

  it.each([
    ['with the new balance', 75, { totalBalance: 75, availablePoints: 35 }],
    ['without it, both lowered', undefined, { totalBalance: 75, availablePoints: 35 }],
  ])('a transfer of 25 accepted %s', (_case, newBalance, after) => {
    expect(afterTransfer(before, 25, newBalance)).toEqual(after)
  })

  it('a transfer accepted while the balance had failed to load leaves it unknown', () => {
    expect(afterTransfer({ totalBalance: null, availablePoints: null }, 25, undefined)).toEqual({ totalBalance: null, availablePoints: null })
    expect(afterTransfer({ totalBalance: 100, availablePoints: 10 }, 25, 75).availablePoints).toBe(0)
  })

  it.each([
    ['not enough giftable points', { code: 'INSUFFICIENT_GIFTABLE_BALANCE', currentBalance: 90, giftablePoints: 20 }, { totalBalance: 90, availablePoints: 20 }],
    ['not enough points', { code: 'INSUFFICIENT_BALANCE', currentBalance: 10, giftablePoints: 10 }, { totalBalance: 10, availablePoints: 60 }],
    ['a refusal without figures', { code: 'INSUFFICIENT_GIFTABLE_BALANCE' }, before],
    ['another refusal', { code: 'TARGET_NOT_VIP', currentBalance: 1 }, before],
  ])('%s', (_case, error, after) => {
    expect(afterRefusal(before, error)).toEqual(after)
  })

  it('a loading balance is not a figure to move', () => {
    expect(afterTransfer({ totalBalance: LOADING, availablePoints: LOADING }, 5, undefined)).toEqual({ totalBalance: LOADING, availablePoints: LOADING })
  })
})

describe('whole-number fields', () => {
  it.each([
    [{ key: '7' }, false],
    [{ key: 'e' }, true],
    [{ key: '.' }, true],
    [{ key: '-' }, true],
    [{ key: '٣' }, true],
    [{ key: 'Backspace' }, false],
    [{ key: 'ArrowLeft' }, false],
    [{ key: 'v', ctrlKey: true }, false],
    [{ key: 'a', metaKey: true }, false],
  ])('key %j refused: %s', (event, refused) => {
    expect(refusesKey(event)).toBe(refused)
  })

  it.each([
    ['120', false],
    ['1.5', true],
    ['-3', true],
    [' 12', true],
    ['', true],
  ])('paste %j refused: %s', (text, refused) => {
    expect(refusesPaste(text)).toBe(refused)
  })
})
