import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import {
  addCalendarMonths,
  addedServiceDetailRows,
  addedServiceTypeLabel,
  checkPurchase,
  dialogOf,
  emptyPurchaseForm,
  formatAddedServiceDate,
  itemHasCode,
  plainPurchaseReason,
  plainPurchaseTicket,
  purchaseFailureKey,
  purchaseFailureText,
  purchaseLocale,
  revealFailureText,
  serviceIcon,
  serviceIconClass,
  type PurchaseContext,
  type PurchaseForm,
  type PurchaseKind,
} from './shopRules'

beforeEach(() => {
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('which dialog an offer opens', () => {
  it.each([
    ['room', 'room'],
    ['vip_name', 'vipName'],
    ['vip_boost', 'vipBoost'],
    ['unban', 'unban'],
    ['root', 'root'],
    ['extra', 'plain'],
    ['toString', 'plain'],
    [null, 'plain'],
  ])('type %s opens %s', (type, dialog) => {
    expect(dialogOf({ type })).toBe(dialog)
  })

  it.each([
    ['VIP Avatar Color Pack', '👑', 'vip'],
    ['vip pass', '🛍️', 'vip'],
    ['Avatar Frame', '👤', 'avatar'],
    ['Name Color', '🎨', 'color'],
    ['Gold badge', '🛍️', 'generic'],
  ])('a plain offer named %j shows %s on the %s tint', (name, icon, tint) => {
    expect([serviceIcon(name), serviceIconClass(name)]).toEqual([icon, tint])
  })
})

describe('the checks before a typed purchase', () => {
  const ready: PurchaseForm = {
    ...emptyPurchaseForm(),
    roomName: 'Evening Majlis',
    countryId: 3,
    owner: 'Sara',
    vipName: 'Layal',
    rootName: 'sara_root',
    password: 'pass1',
    phone: '+963 944 000 000',
    choiceId: 7,
  }
  const fine: PurchaseContext = { customerId: 1, balanceAfter: 200 }

  it.each<[PurchaseKind, Partial<PurchaseForm>, Partial<PurchaseContext>, string | null]>([
    ['room', {}, {}, null],
    ['room', { roomName: '   ', phone: '' }, { customerId: null }, 'Please sign in again.'],
    ['room', { roomName: '   ', phone: '' }, {}, 'Please enter a room name.'],
    ['room', { countryId: null, password: 'abc' }, {}, 'Please pick a country.'],
    ['room', { owner: ' ' }, {}, 'Please enter the room login name.'],
    ['room', { password: 'abc' }, { balanceAfter: -1 }, 'Password must be at least 4 characters.'],
    ['room', { phone: '  ' }, {}, 'Please enter a phone number.'],
    ['room', {}, { balanceAfter: -1 }, 'You do not have enough points.'],
    ['vipName', {}, { balanceAfter: 0 }, null],
    ['vipName', { vipName: '  ' }, {}, 'Please enter a name.'],
    ['vipName', { password: 'abc' }, {}, 'Password must be at least 4 characters.'],
    ['vipBoost', { password: '' }, {}, null],
    ['vipBoost', { choiceId: null }, {}, 'Please pick a room.'],
    ['vipBoost', {}, { balanceAfter: -5 }, 'You do not have enough points.'],
    ['unban', { choiceId: null }, {}, 'Please pick a VIP name.'],
    ['root', { choiceId: null, rootName: '' }, {}, 'Please pick a room.'],
    ['root', { rootName: ' ' }, {}, 'Please enter the root login name.'],
    ['root', { password: 'abc' }, {}, 'Password must be at least 4 characters.'],
  ])('%s with %j and %j: %s', (kind, form, context, refusal) => {
    expect(checkPurchase(kind, { ...ready, ...form }, { ...fine, ...context })).toBe(refusal)
  })

  it.each([
    ['en-GB', 'en'],
    ['en', 'en'],
    ['EN-us', 'en'],
    ['fr-FR', 'ar'],
    ['ar-SY', 'ar'],
    ['', 'ar'],
  ])('a web view in %j asks for receipts in %s', (language, locale) => {
    expect(purchaseLocale(language)).toBe(locale)
  })

  it.each([
    [new Date(2025, 0, 15), 1, '15/02/2025'],
    [new Date(2025, 0, 31), 1, '28/02/2025'],
    [new Date(2024, 10, 30), 3, '28/02/2025'],
    [new Date(2025, 11, 2), 12, '02/12/2026'],
  ])('a boost bought on %s for %i months ends on %s', (day, months, end) => {
    expect(new Date(addCalendarMonths(day, months)).toLocaleDateString('en-GB')).toBe(end)
  })
})

describe('a refusal of the service in each dialog', () => {
  // One row a code, one column a dialog, as the dialogs tell them apart; "-" is the generic text.
  const TABLE: Array<[string, ...string[]]> = [
    ['ROOM_NAME_TAKEN', 'errorRoomTaken', '-', '-', '-', '-'],
    ['VIP_NAME_TAKEN', '-', 'errorNameTaken', '-', '-', '-'],
    ['ROOT_NAME_TAKEN', '-', '-', '-', '-', 'errorNameTaken'],
    ['INSUFFICIENT_POINTS', 'errorBalance', 'errorBalance', 'errorBalance', 'errorBalance', 'errorBalance'],
    ['INVALID_COUNTRY', 'errorCountry', '-', '-', '-', '-'],
    ['WRONG_SERVICE_TYPE', 'errorWrongType', 'errorWrongType', 'errorWrongType', 'errorWrongType', 'errorWrongType'],
    ['SERVICE_INACTIVE', 'errorInactive', 'errorInactive', 'errorInactive', 'errorInactive', 'errorInactive'],
    ['MISSING_FIELDS', 'errorMissing', 'errorMissing', 'errorMissing', 'errorMissing', 'errorMissing'],
    ['PASSWORD_TOO_SHORT', 'errorPassword', 'errorPassword', '-', '-', 'errorPassword'],
    ['VIP_TYPE_MISSING', '-', 'errorTypeMissing', '-', '-', '-'],
    ['NO_VIP_TYPE', '-', 'errorTypeMissing', '-', '-', '-'],
    ['ROOM_NOT_FOUND', '-', '-', 'errorRoomNotFound', '-', 'errorRoomNotFound'],
    ['NOT_OWNER', '-', '-', 'errorNotOwner', 'errorNotOwner', 'errorNotOwner'],
    ['ALREADY_VIP', '-', '-', 'errorAlreadyVip', '-', '-'],
    ['VIP_NOT_FOUND', '-', '-', '-', 'errorVipNotFound', '-'],
    ['VIP_INACTIVE', '-', '-', '-', 'errorInactiveVip', '-'],
    ['VIP_EXPIRED', '-', '-', '-', 'errorExpired', '-'],
    ['NO_BANS', '-', '-', '-', 'errorNoBans', '-'],
    ['SOMETHING_NEW', '-', '-', '-', '-', '-'],
  ]
  const KINDS: PurchaseKind[] = ['room', 'vipName', 'vipBoost', 'unban', 'root']

  it.each(TABLE)('%s', (code, ...keys) => {
    expect(KINDS.map((kind) => purchaseFailureKey(kind, code))).toEqual(keys.map((key) => (key === '-' ? 'errorGeneric' : key)))
  })

  it('reads in the dialog’s words; the service’s message only where the catalogue has none', () => {
    expect(purchaseFailureText('root', { code: 'ROOT_NAME_TAKEN', message: 'taken' })).toBe(
      'This name is already taken as a Root for another room. Please choose a different name.',
    )
    expect(purchaseFailureText('unban', { code: 'NO_BANS' })).toBe('This VIP name has no bans to clear.')
    expect(purchaseFailureText('vipName', {})).toBe('Purchase failed. Please try again.')
  })
})

describe('the records of a plain purchase', () => {
  it.each([
    ['', 'Purchase of "Name Color" service. ', 'Purchase of Name Color service for 200 points. '],
    [
      'Blue please',
      'Purchase of "Name Color" service. - Additional info: Blue please',
      'Purchase of Name Color service for 200 points. \n\nAdditional information: Blue please',
    ],
  ])('with additional information %j', (info, reason, content) => {
    expect(plainPurchaseReason('Name Color', info)).toBe(reason)
    expect(plainPurchaseTicket({ name: 'Name Color', price: 200 }, info)).toEqual({
      type: 'Service Purchase',
      details: 'Name Color',
      content,
      status: 'Completed',
    })
  })
})

describe('a purchased item', () => {
  it.each([
    [{ kind: 'room', is_vip: false }, 'Room'],
    [{ kind: 'room', is_vip: true }, 'VIP Room'],
    [{ kind: 'vip_profile' }, 'VIP Name'],
    [{ kind: 'root' }, 'Room Root'],
    [{ kind: 'badge', type_label: 'Golden badge' }, 'Golden badge'],
    [{ kind: 'badge' }, ''],
  ])('%j reads as %j', (item, label) => {
    expect(addedServiceTypeLabel(item)).toBe(label)
  })

  it.each([
    ['', '—'],
    [null, '—'],
    ['soon', 'soon'],
    ['2026-03-05T14:30:00', 'Mar 5, 2026, 2:30 PM'],
  ])('date %j shows as %j', (value, shown) => {
    expect(formatAddedServiceDate(value, 'en')).toBe(shown)
  })

  it('a room without a code shows none; counts of 0 show 0, absent ones "—"; VIP expiry only for a VIP room', () => {
    const room = {
      id: 4,
      kind: 'room',
      name: 'Evening Majlis',
      details: { name: 'Evening Majlis', has_code: false, is_vip: false, master_count: 0, admin_count: 2, capacity: null },
    }
    const rows = Object.fromEntries(addedServiceDetailRows(room, 'en').map((row) => [row.key, row.value]))
    expect(itemHasCode(room)).toBe(false)
    expect(rows).toMatchObject({ owner: '—', code: null, isVip: 'No', capacity: '—', masters: '0', admins: '2', members: '—' })
    expect('vipExpiry' in rows).toBe(false)
    const vipRows = addedServiceDetailRows({ ...room, details: { ...room.details, is_vip: true, has_code: true } }, 'en')
    expect(vipRows.map((row) => row.key)).toContain('vipExpiry')
  })

  it.each([
    [{ code: 'NOT_OWNER' }, 0, 'You do not own this item.'],
    [{}, 403, 'You do not own this item.'],
    [{ code: 'AUTH_REQUIRED' }, 0, 'Sign in again to view the code.'],
    [{}, 401, 'Sign in again to view the code.'],
    [{ code: 'TOO_MANY_ATTEMPTS' }, 400, 'Too many requests. Please wait a moment and try again.'],
    [{}, 429, 'Too many requests. Please wait a moment and try again.'],
    [{}, 500, 'Could not reveal the code. Try again.'],
  ])('a refused reveal %j with status %i says %j', (failure, status, text) => {
    expect(revealFailureText(failure, status)).toBe(text)
  })
})
