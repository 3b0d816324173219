// Reference data and small services: the pause flags, the lobby's countries, ticket types and withdrawals.
import { fail } from '../http.mjs'
import { customerFrom } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { assertNotPaused, isExpired, nowIso, text } from './common.mjs'
import { addTransaction, giftable } from './points.mjs'
import { openTicket } from './tickets.mjs'

const METHODS = { paypal: 'paypal_email', moneygram: 'payout_full_name', western_union: 'payout_full_name', shamcash: 'shamcash_account' }

export function registerReferenceRoutes(router) {
  router.get('/api/system-settings', (ctx) => ({ settings: ctx.db.pauseFlags }))

  router.get('/api/countries', (ctx) =>
    ctx.db.countries.map((country) => {
      const rooms = ctx.db.rooms.filter((r) => r.country_id === country.id && !isExpired(r.expiryDate))
      const users = ctx.db.presence.filter((p) => rooms.some((r) => r.id === p.roomId)).length
      return { ...country, users, rooms: rooms.length }
    }),
  )

  router.get('/api/ticket-types', (ctx) => ctx.db.ticketTypes)

  router.get('/api/withdrawals/config', (ctx) => ctx.db.withdrawalConfig)

  router.post('/api/withdrawals', (ctx) => {
    const customer = customerFrom(ctx)
    assertNotPaused(ctx, 'withdraw_points')
    const config = ctx.db.withdrawalConfig
    const b = ctx.body
    const invalid = (message) => fail(400, 'INVALID_REQUEST', message)
    if (!Number.isSafeInteger(b.points) || b.points < config.min_points || b.points > config.max_points) {
      throw invalid(`Points must be a whole number from ${config.min_points} to ${config.max_points}.`)
    }
    if (text(b.full_name).length < 3 || text(b.full_name).length > 200) throw invalid('Please enter your full name.')
    if (!config.countries.some((c) => c.code === b.country_code)) throw invalid('Please choose a country.')
    if (text(b.phone).length < 5 || text(b.phone).length > 60) throw invalid('Please enter a valid phone number.')
    if (text(b.address).length < 5 || text(b.address).length > 500) throw invalid('Please enter your address.')
    const field = METHODS[b.payment_method]
    if (!field) throw invalid('Please choose a payment method.')
    if (b.payment_method === 'shamcash' && b.country_code !== 'SY') throw invalid('ShamCash is only available in Syria.')
    if (!text(b[field])) throw invalid('Please fill in the payment details.')
    for (const other of new Set(Object.values(METHODS))) {
      if (other !== field && b[other] !== undefined && b[other] !== '') throw invalid('Send only the chosen method.')
    }
    if (giftable(customer) < b.points) {
      throw fail(400, 'INSUFFICIENT_GIFTABLE_BALANCE', 'You can only withdraw points you bought.', {
        currentBalance: customer.points,
        giftablePoints: giftable(customer),
      })
    }
    const now = Date.now()
    const mine = ctx.db.withdrawals.filter((w) => w.userId === customer.id)
    const today = mine.filter((w) => now - Date.parse(w.createdAt) < 86_400_000)
    if (today.length >= config.daily_limit) throw fail(429, 'DAILY_LIMIT', 'You have reached the daily withdrawal limit.')
    const last = mine.at(-1)
    if (last && now - Date.parse(last.createdAt) < config.cooldown_minutes * 60_000) {
      throw fail(429, 'COOLDOWN', 'Please wait before requesting another withdrawal.')
    }
    const amount = ((b.points * (100 - config.fee_percent)) / 100).toFixed(2)
    const withdrawal = {
      id: nextId(ctx.db.withdrawals),
      userId: customer.id,
      points: b.points,
      amount_usd_after_fee: Number(amount),
      request: { ...b },
      status: 'pending review',
      createdAt: nowIso(),
    }
    ctx.db.withdrawals.push(withdrawal)
    customer.points -= b.points
    customer.giftable_points = giftable({ ...customer, points: customer.points + b.points }) - b.points
    addTransaction(ctx, customer.id, {
      name: 'Point Withdraw',
      amount: -b.points,
      type: 'withdraw_request',
      message: `Withdrawal request #${withdrawal.id}`,
    })
    openTicket(ctx, customer, {
      type: 'Withdrawal',
      details: `Withdraw Points — ${b.points} pt → $${amount} (${b.payment_method})`,
      content: `Withdrawal Request #${withdrawal.id}\nPoints: ${b.points}\nNet payout: $${amount}\nPayment method: ${b.payment_method}\nStatus: Pending review.`,
      status: 'Pending',
    })
    return { id: withdrawal.id, amount_usd_after_fee: withdrawal.amount_usd_after_fee }
  })
}
