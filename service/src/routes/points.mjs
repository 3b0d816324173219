// Customer points: balances, history, buying and spending, and transfers to customers and registered names.
// Only bought points are giftable: they bound what may be sent to others or withdrawn.
import { fail } from '../http.mjs'
import { customerFrom, vipFromBearer } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { assertNotPaused, nowIso, pointsAmount, positiveInt, text } from './common.mjs'

export function giftable(customer) {
  return Math.max(0, Math.min(customer.giftable_points ?? customer.points, customer.points))
}

export function addTransaction(ctx, userId, fields) {
  const tx = { id: nextId(ctx.db.transactions, 1000), user_id: userId, message: '', description: '', date: nowIso(), ...fields }
  ctx.db.transactions.push(tx)
  return tx
}

function publicTx({ user_id, ...tx }) {
  return tx
}

/** Takes points from a customer; giftable points go first only as far as the rest of the balance cannot cover. */
export function debit(customer, amount) {
  customer.points -= amount
  customer.giftable_points = Math.min(giftable({ ...customer, points: customer.points + amount }), customer.points)
}

export function debitGiftable(customer, amount) {
  customer.points -= amount
  customer.giftable_points = Math.max(0, giftable({ ...customer, points: customer.points + amount }) - amount)
}

function requireSelf(ctx, userId) {
  const customer = customerFrom(ctx)
  if (customer.id !== positiveInt(userId)) throw fail(403, 'FORBIDDEN', 'You can only use your own account.')
  return customer
}

export function assertCanGive(customer, amount) {
  const available = giftable(customer)
  if (customer.points < amount) {
    throw fail(400, 'INSUFFICIENT_BALANCE', "You don't have enough points.", { currentBalance: customer.points, giftablePoints: available })
  }
  if (available < amount) {
    throw fail(400, 'INSUFFICIENT_GIFTABLE_BALANCE', 'You can only send points you bought.', {
      currentBalance: customer.points,
      giftablePoints: available,
    })
  }
}

export function registerPointsRoutes(router) {
  router.get('/api/points/users/:userId', (ctx) => {
    const customer = requireSelf(ctx, ctx.params.userId)
    const own = ctx.db.transactions.filter((t) => t.user_id === customer.id)
    const last = own.reduce((latest, t) => (!latest || t.date > latest ? t.date : latest), null)
    return {
      points: customer.points,
      giftable_points: giftable(customer),
      last_transaction: last,
      open_tickets: ctx.db.tickets.filter((t) => t.userId === customer.id && !['Closed', 'Completed'].includes(t.status)).length,
      services_purchased: ctx.db.purchases.filter((p) => p.customerId === customer.id).length,
      points_used: customer.points_used,
    }
  })

  // The owner reads the whole history; anyone else only the gifts the account received (a VIP profile's
  // supporters are public), so no one learns another customer's purchases.
  router.get('/api/points/users/:userId/history', (ctx) => {
    const userId = positiveInt(ctx.params.userId)
    const viewer = customerFrom(ctx, { required: false })
    const own = viewer?.id === userId
    return ctx.db.transactions
      .filter((t) => t.user_id === userId && (own || t.type === 'gift_received'))
      .sort((a, b) => (a.date < b.date ? 1 : -1))
      .map(publicTx)
  })

  router.post('/api/points/users/:userId/adjust', (ctx) => {
    const customer = requireSelf(ctx, ctx.params.userId)
    const { amount, reason, type, targetVipProfileId } = ctx.body
    if (!Number.isSafeInteger(amount) || amount === 0) throw fail(400, 'INVALID_AMOUNT', 'Please enter a valid amount of points')
    if (type === 'recharge') {
      if (amount < 0) throw fail(400, 'INVALID_AMOUNT', 'Please enter a valid amount of points')
      assertNotPaused(ctx, 'buy_points')
      if (ctx.limit(`recharge:${customer.id}`, 10, 60_000)) throw fail(429, 'TOO_MANY_REQUESTS', 'Too many requests. Please wait a moment and try again.')
      let boosted = null
      if (targetVipProfileId !== undefined && targetVipProfileId !== null && targetVipProfileId !== '') {
        boosted = ctx.db.vipProfiles.find((v) => v.id === Number(targetVipProfileId) && v.user_id === customer.id)
        if (!boosted) throw fail(403, 'NOT_OWNER', 'You are not the owner of this VIP profile.')
      }
      const bought = giftable(customer) + amount
      customer.points += amount
      customer.giftable_points = bought
      if (boosted) boosted.level = Math.max(1, Number(boosted.level) || 1) + Math.floor(amount / 500)
      const tx = addTransaction(ctx, customer.id, { name: 'System', amount, type: 'recharge', message: text(reason) })
      return { success: true, id: tx.id, date: tx.date, newBalance: customer.points }
    }
    if (type === 'purchase') {
      if (amount > 0) throw fail(400, 'INVALID_AMOUNT', 'Please enter a valid amount of points')
      if (customer.points < -amount) throw fail(400, 'INSUFFICIENT_POINTS', 'You do not have enough points.')
      debit(customer, -amount)
      customer.points_used += -amount
      const tx = addTransaction(ctx, customer.id, { name: 'Service Purchase', amount, type: 'purchase', message: text(reason) })
      ctx.db.purchases.push({ customerId: customer.id, kind: 'service', refId: tx.id, date: tx.date })
      return { success: true, id: tx.id, date: tx.date, newBalance: customer.points }
    }
    throw fail(400, 'INVALID_TYPE', 'Unknown kind of adjustment.')
  })

  router.post('/api/points/transfer-to-vip', (ctx) => {
    const customer = customerFrom(ctx)
    assertNotPaused(ctx, 'send_points')
    const amount = pointsAmount(ctx.body.amount)
    const sender = ctx.db.vipProfiles.find((v) => v.id === positiveInt(ctx.body.senderVipId))
    if (!sender || sender.user_id !== customer.id) throw fail(403, 'NOT_SENDER_OWNER', "You don't own the selected sender VIP profile.")
    const receiver = ctx.db.vipProfiles.find((v) => v.id === positiveInt(ctx.body.receiverVipId) && v.status === 'Active')
    if (!receiver) throw fail(404, 'VIP_NOT_FOUND', 'Recipient VIP not found.')
    if (receiver.user_id === customer.id) throw fail(400, 'SAME_ACCOUNT', 'You cannot send points to yourself.')
    const owner = ctx.db.customers.find((c) => c.id === receiver.user_id && !c.deleted)
    if (!owner) throw fail(404, 'RECEIVER_NOT_FOUND', 'Recipient VIP not found.')
    assertCanGive(customer, amount)
    debitGiftable(customer, amount)
    owner.points += amount
    const note = text(ctx.body.note).slice(0, 200)
    addTransaction(ctx, customer.id, { name: receiver.vip_name, amount: -amount, type: 'gift_sent', message: note })
    addTransaction(ctx, owner.id, {
      name: sender.vip_name,
      amount,
      type: 'gift_received',
      message: note,
      description: `Points received from ${sender.vip_name} for ${receiver.vip_name}: ${note || 'gift'}`,
    })
    return { success: true, newBalance: customer.points, newGiftable: giftable(customer) }
  })

  router.post('/api/points/transfer-to-customer', (ctx) => {
    const customer = customerFrom(ctx)
    assertNotPaused(ctx, 'send_points')
    const amount = pointsAmount(ctx.body.amount)
    const receiver = ctx.db.customers.find((c) => c.id === positiveInt(ctx.body.receiverUserId) && !c.deleted)
    if (!receiver) throw fail(404, 'RECEIVER_NOT_FOUND', 'Recipient not found.')
    if (receiver.id === customer.id) throw fail(400, 'SELF_TRANSFER', 'You cannot send points to yourself.')
    assertCanGive(customer, amount)
    debitGiftable(customer, amount)
    receiver.points += amount
    const note = text(ctx.body.note).slice(0, 200)
    addTransaction(ctx, customer.id, { name: receiver.username, amount: -amount, type: 'gift_sent', message: note })
    addTransaction(ctx, receiver.id, { name: customer.username, amount, type: 'gift_received', message: note })
    return { success: true, newBalance: customer.points, newGiftable: giftable(customer) }
  })

  router.post('/api/points/recharge', (ctx) => {
    const vip = vipFromBearer(ctx)
    if (!vip) throw fail(401, 'AUTH_REQUIRED', 'Sign in with your VIP name again.')
    assertNotPaused(ctx, 'buy_points')
    const amount = pointsAmount(ctx.body.amount)
    const method = text(ctx.body.paymentMethod) || 'creditcard'
    if (!['creditcard', 'paypal', 'banktransfer'].includes(method)) throw fail(400, 'INVALID_METHOD', 'Unknown payment method.')
    const owner = ctx.db.customers.find((c) => c.id === vip.user_id && !c.deleted)
    if (!owner) throw fail(404, 'RECEIVER_NOT_FOUND', 'The owner of this VIP profile was not found.')
    const bought = giftable(owner) + amount
    owner.points += amount
    owner.giftable_points = bought
    addTransaction(ctx, owner.id, { name: 'System', amount, type: 'recharge', message: `Points purchase via ${method}` })
    return { success: true, newBalance: owner.points }
  })
}
