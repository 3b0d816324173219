import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { i18n } from '@/shell/locale'
import { fakeServices, ok, pending, status, type Script } from '../../testing/fakeServices'
import { settle } from '../../testing/fakeCustomerServices'
import { createWithdrawalForm, createWithdrawalMemory, type WithdrawalServices } from './withdrawalForm'
import {
  DEFAULT_WITHDRAWAL_SETTINGS,
  effectiveMaxPoints,
  emptyWithdrawForm,
  formatCents,
  isWithdrawFormValid,
  methodsFor,
  payoutCents,
  pointsFromInput,
  sortWithdrawCountries,
  withCountry,
  withdrawalRequest,
  withMethod,
  type WithdrawForm,
} from './withdrawRules'
import { formatWithdrawContent, formatWithdrawDetails } from './withdrawTexts'

beforeEach(() => {
  i18n.global.locale.value = 'en'
})
afterEach(() => {
  vi.restoreAllMocks()
  i18n.global.locale.value = 'ar'
})

const COUNTRIES = [
  { code: 'DE', en: 'Germany', ar: 'ألمانيا' },
  { code: 'LB', en: 'Lebanon', ar: 'لبنان' },
  { code: 'EG', en: 'Egypt', ar: 'مصر' },
  { code: 'SY', en: 'Syria', ar: 'سوريا' },
  { code: 'AE', en: 'United Arab Emirates', ar: 'الإمارات العربية المتحدة' },
  { code: 'XX', en: 'Atlantis' },
]

const filled = (fields: Partial<WithdrawForm> = {}): WithdrawForm => ({
  ...emptyWithdrawForm(),
  full_name: 'Sara Haddad',
  country_code: 'LB',
  phone: '+961 3 123456',
  address: 'Beirut, Hamra',
  payment_method: 'paypal',
  paypal_email: 'sara@example.com',
  points: 100,
  ...fields,
})

describe('withdrawal rules', () => {
  it.each([
    ['en', ['SY', 'LB', 'XX', 'EG', 'DE', 'AE']],
    ['ar', ['SY', 'LB', 'AE', 'DE', 'EG', 'XX']],
  ])('countries in %s: the priority ones in their order, then by shown name', (locale, codes) => {
    expect(sortWithdrawCountries(COUNTRIES, locale).map((c) => c.code)).toEqual(codes)
  })

  it.each([
    ['a balance under the minimum can never be valid', 40, [40, '40', 40]],
    ['1,500 available with a maximum of 1,000', 1500, [1000, '5000', 1000]],
    ['a negative balance counts as none', -5, [0, '10', 0]],
    ['points are rounded down and never below 0', 1500, [1000, '99.9', 99]],
    ['a negative amount becomes 0', 1500, [1000, '-3', 0]],
    ['an empty field holds nothing', 1500, [1000, '', null]],
  ] as const)('%s', (_case, available, [max, typed, points]) => {
    const effective = effectiveMaxPoints(DEFAULT_WITHDRAWAL_SETTINGS.max_points, available)
    expect(effective).toBe(max)
    expect(pointsFromInput(typed, effective)).toBe(points)
    expect(isWithdrawFormValid(filled({ points }), DEFAULT_WITHDRAWAL_SETTINGS, effective)).toBe(points !== null && points >= 50)
  })

  it.each([
    [100, 30, '70.00'],
    [1, 30, '0.70'],
    [1000, 30, '700.00'],
    [333, 2.5, '324.68'],
    [null, 30, '0.00'],
  ])('%s points at a fee of %s per cent pay $%s', (points, fee, shown) => {
    expect(formatCents(payoutCents(points, fee))).toBe(shown)
  })

  it('ShamCash only for Syria: another country drops it and its account', () => {
    expect(methodsFor('LB').map((m) => m.value)).toEqual(['paypal', 'moneygram', 'western_union'])
    expect(methodsFor('SY').map((m) => m.value)).toContain('shamcash')
    let form = withMethod(withCountry(filled({ paypal_email: 'x@y.z' }), 'SY'), 'shamcash')
    expect(form.paypal_email).toBe('')
    form = { ...form, shamcash_account: '0933' }
    expect(isWithdrawFormValid(form, DEFAULT_WITHDRAWAL_SETTINGS, 1000)).toBe(true)
    form = withCountry(form, 'JO')
    expect([form.country_code, form.payment_method, form.shamcash_account]).toEqual(['JO', '', ''])
    expect(withCountry(filled(), 'JO').payment_method).toBe('paypal')
  })

  it.each([
    ['a name of 2 characters', { full_name: ' Al ' }, false],
    ['a phone of 4', { phone: '1234' }, false],
    ['an address of spaces', { address: '      ' }, false],
    ['no method', { payment_method: '' }, false],
    ['the method without its field', { payment_method: 'western_union' }, false],
    ['49 points', { points: 49 }, false],
    ['1,001 points', { points: 1001 }, false],
    ['everything given', {}, true],
  ])('%s', (_case, change, valid) => {
    expect(isWithdrawFormValid(filled(change), DEFAULT_WITHDRAWAL_SETTINGS, 1000)).toBe(valid)
  })

  it('the request carries the trimmed fields and only the chosen method field', () => {
    const form = withMethod(filled({ full_name: '  Sara  ', paypal_email: 'x@y.z' }), 'moneygram')
    expect(withdrawalRequest({ ...form, payout_full_name: ' Sara Haddad ' })).toEqual({
      points: 100,
      full_name: 'Sara',
      country_code: 'LB',
      phone: '+961 3 123456',
      address: 'Beirut, Hamra',
      payment_method: 'moneygram',
      payout_full_name: 'Sara Haddad',
    })
  })
})

describe('withdrawal texts in tickets', () => {
  const content = 'Withdrawal Request #7\nPoints: 100\nNet payout: $70.00\nPayment method: western_union\nStatus: Pending review.'
  it.each([
    ['details in the service form', 'Withdraw Points — 100 pt → $70.00 (western_union)', 'en', 'Withdraw Points — 100 pt → $70.00 (Western Union)'],
    ['details in Arabic', 'Withdraw Points — 100 pt → $70.00 (western_union)', 'ar', 'سحب نقاط — النقاط: 100، المبلغ: $70.00، الطريقة: ويسترن يونيون'],
    ['details with an unknown method keep its value', 'Withdraw Points  —  5 pt → $3.50 (crypto_1)', 'en', 'Withdraw Points — 5 pt → $3.50 (crypto_1)'],
    ['details in other words', 'Withdraw Points - 100 pt to $70', 'en', 'Withdraw Points - 100 pt to $70'],
    ['empty details', '', 'en', ''],
  ])('%s', (_case, text, locale, shown) => {
    i18n.global.locale.value = locale as 'en' | 'ar'
    expect(formatWithdrawDetails(text)).toBe(shown)
  })

  it.each([
    ['the service form', content, 'en', 'Withdrawal Request #7\nPoints: 100\nNet payout: $70.00\nPayment method: Western Union\nStatus: Pending review'],
    ['line breaks of any kind, spaces around values', 'Withdrawal Request # 7\r\n\r\nPoints:  100 \nNet payout: $ 70.00\nPayment method: paypal\nStatus: Approved.', 'en', 'Withdrawal Request #7\nPoints: 100\nNet payout: $70.00\nPayment method: PayPal\nStatus: Approved'],
    ['in Arabic', content, 'ar', 'طلب سحب رقم #7\nالنقاط: 100\nصافي المبلغ: $70.00\nطريقة الدفع: ويسترن يونيون\nالحالة: قيد المراجعة'],
    ['a line missing', 'Withdrawal Request #7\nPoints: 100\nStatus: Pending review.', 'en', 'Withdrawal Request #7\nPoints: 100\nStatus: Pending review.'],
    ['a person’s text', 'Please pay me', 'en', 'Please pay me'],
  ])('content: %s', (_case, text, locale, shown) => {
    i18n.global.locale.value = locale as 'en' | 'ar'
    expect(formatWithdrawContent(text)).toBe(shown)
  })
})

type Name = keyof WithdrawalServices

const CONFIG = { min_points: 50, max_points: 1000, fee_percent: 30, daily_limit: 2, cooldown_minutes: 5, countries: COUNTRIES }

function dialog(script: Script<Name> = {}, available = 1500, memory = createWithdrawalMemory(), locale = 'en') {
  const fake = fakeServices<Name, WithdrawalServices>({ getConfig: CONFIG, create: { id: 12, amount_usd_after_fee: 70 } }, script)
  const submitted = vi.fn()
  const closed = vi.fn()
  const state = createWithdrawalForm({
    services: fake.services,
    memory,
    availablePoints: () => available,
    locale: () => locale,
    onSubmitted: submitted,
    onClose: closed,
  })
  const fill = () => {
    state.setField('full_name', 'Sara Haddad')
    state.setField('country_code', 'LB')
    state.setField('phone', '+961 3 123456')
    state.setField('address', 'Beirut, Hamra')
    state.setField('payment_method', 'paypal')
    state.setField('paypal_email', 'sara@example.com')
    state.onPointsInput('100')
  }
  return { state, fake, submitted, closed, memory, fill }
}

describe('the withdrawal dialog', () => {
  it('settings from the service stay in force when a later opening cannot read them', async () => {
    const first = dialog({ getConfig: [ok({ ...CONFIG, fee_percent: 20, max_points: 'lots' }), 'network'] })
    expect(first.state.config.value).toEqual(DEFAULT_WITHDRAWAL_SETTINGS)
    await first.state.open()
    expect([first.state.config.value.fee_percent, first.state.config.value.max_points]).toEqual([20, 1000])
    first.fill()
    await first.state.open()
    expect(first.state.error.value).toBe('Could not load form data. Try again later.')
    expect([first.state.config.value.fee_percent, first.state.countries.value.length]).toEqual([20, 6])
    expect(first.state.form.value).toEqual(emptyWithdrawForm())
    expect(first.state.step.value).toBe('form')
  })

  it('shows what is left and the payout; a smaller balance lowers the points', async () => {
    const { state, fill } = dialog()
    await state.open()
    fill()
    expect([state.availableAfter.value, state.payoutDisplay.value, state.isFormValid.value]).toEqual(['1,400', '70.00', true])
    expect(state.onPointsInput('7000')).toBe('1000')
  })

  it.each([
    ['en', '1,800'],
    ['ar', '1,800'],
  ])('what is left is written in the app’s one way of writing numbers (%s)', async (locale, left) => {
    // Chromium writes plain "ar" in Arabic-Indic digits ("١٬٨٠٠"), which Node's data does not; play that runtime.
    const NativeFormat = Intl.NumberFormat
    vi.spyOn(Intl, 'NumberFormat').mockImplementation(function chromiumFormat(tag?: string, options?: Intl.NumberFormatOptions) {
      return new NativeFormat(tag === 'ar' ? 'ar-u-nu-arab' : tag, options)
    } as typeof Intl.NumberFormat)
    const { state, fill } = dialog({}, 1900, createWithdrawalMemory(), locale)
    await state.open()
    fill()
    expect(state.availableAfter.value).toBe(left)
  })

  it.each([
    [401, 'Your session has ended. Please sign in again.'],
    [429, 'Too many withdrawal requests. Please try again later.'],
    [400, 'The request is not valid. Check the details and try again.'],
    [503, 'Could not send the withdrawal request. Please try again.'],
    [0, 'Could not send the withdrawal request. Please try again.'],
  ])('a refusal with HTTP %s stays in the review with its text', async (code, text) => {
    const { state, fill, submitted } = dialog({ create: code ? status(code) : 'network' })
    await state.open()
    fill()
    state.onReviewClick()
    await state.onSubmitClick()
    expect([state.step.value, state.error.value, state.submitting.value]).toEqual(['review', text, false])
    expect(submitted).not.toHaveBeenCalled()
    expect(state.form.value.points).toBe(100)
  })

  it('form → review → done; a second click sends once; nothing leaves while sending', async () => {
    const answer = pending()
    const { state, fill, fake, submitted, closed } = dialog({ create: answer.reply })
    await state.open()
    state.onReviewClick()
    expect(state.step.value).toBe('form')
    fill()
    state.onReviewClick()
    expect(state.step.value).toBe('review')
    const sending = state.onSubmitClick()
    await state.onSubmitClick()
    state.onBackClick()
    state.onCancelClick()
    state.onCloseClick()
    expect([state.step.value, closed.mock.calls.length]).toEqual(['review', 0])
    answer.resolve({ id: 12, amount_usd_after_fee: 70 })
    await sending
    expect(fake.argsOf('create')).toEqual([
      [{ points: 100, full_name: 'Sara Haddad', country_code: 'LB', phone: '+961 3 123456', address: 'Beirut, Hamra', payment_method: 'paypal', paypal_email: 'sara@example.com' }],
    ])
    expect([state.step.value, state.result.value.id]).toEqual(['done', 12])
    expect(submitted).toHaveBeenCalledWith({ id: 12, amount_usd_after_fee: 70 })
    state.onCloseClick()
    expect(closed).toHaveBeenCalledOnce()
  })

  it('the settings are read again on every opening; an answer of an earlier opening is dropped', async () => {
    const slow = pending()
    const { state, fake } = dialog({ getConfig: [slow.reply, ok({ ...CONFIG, fee_percent: 10 })] })
    const first = state.open()
    await state.open()
    slow.resolve({ ...CONFIG, fee_percent: 50 })
    await first
    await settle()
    expect(state.config.value.fee_percent).toBe(10)
    expect(fake.called()).toEqual(['getConfig', 'getConfig'])
  })
})
