// The service shop: offers, typed purchases paid in points (room, VIP name, VIP boost, clearing bans, root
// account), the customer's rooms and purchased items, and access codes revealed on request. Every purchase
// files a support ticket with its receipt or credentials.
import { randomBytes } from 'node:crypto'
import { fail } from '../http.mjs'
import { customerFrom } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { DEFAULT_SETTINGS } from '../state/seed.mjs'
import { addMonths, DAY, isActiveVipRoom, isExpired, positiveInt, sameName, text } from './common.mjs'
import { addTransaction, debit } from './points.mjs'
import { openTicket } from './tickets.mjs'
import { livePresence } from './rooms.mjs'

function newCode(prefix) {
  return `${prefix}-${randomBytes(4).toString('hex').toUpperCase()}`
}

/** The offer and the buyer, after the checks every typed purchase shares. */
function startPurchase(ctx, type, { checkUser = true } = {}) {
  const customer = customerFrom(ctx)
  if (checkUser && positiveInt(String(ctx.body.userId ?? '')) !== customer.id) {
    throw fail(403, 'FORBIDDEN', 'You can only buy for your own account.')
  }
  const service = ctx.db.services.find((s) => s.id === positiveInt(ctx.params.serviceId))
  if (!service) throw fail(404, 'SERVICE_NOT_FOUND', 'This service does not exist.')
  if (service.status !== 'Active') throw fail(400, 'SERVICE_INACTIVE', 'This service is not available right now.')
  if (service.type !== type) throw fail(400, 'WRONG_SERVICE_TYPE', 'This service cannot be bought this way.')
  return { customer, service }
}

function pay(ctx, customer, service) {
  if (customer.points < service.price) throw fail(400, 'INSUFFICIENT_POINTS', 'You do not have enough points.')
  debit(customer, service.price)
  customer.points_used += service.price
  addTransaction(ctx, customer.id, {
    name: 'Service Purchase',
    amount: -service.price,
    type: 'purchase',
    message: `Purchase of "${service.name}" service.`,
  })
}

function receipt(ctx, customer, service, content) {
  openTicket(ctx, customer, { type: 'Service Purchase', details: service.name, content, status: 'Completed' })
}

function requirePassword(value) {
  if (typeof value !== 'string' || value.length < 4) throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
  return value
}

function ownRoom(ctx, customer, roomId) {
  const room = ctx.db.rooms.find((r) => r.id === positiveInt(String(roomId ?? '')))
  if (!room) throw fail(404, 'ROOM_NOT_FOUND', 'Room not found.')
  if (room.userId !== customer.id) throw fail(403, 'NOT_OWNER', 'You do not own this room.')
  return room
}

function purchasedItem(ctx, purchase) {
  if (purchase.kind === 'room') {
    const room = ctx.db.rooms.find((r) => r.id === purchase.refId)
    if (!room) return null
    const country = ctx.db.countries.find((c) => c.id === room.country_id)
    const count = (types) => ctx.db.roomAccounts.filter((a) => a.roomId === room.id && types.includes(a.type)).length
    return {
      id: room.id,
      kind: 'room',
      name: room.name,
      expiry_date: room.expiryDate,
      is_vip: isActiveVipRoom(room),
      details: {
        name: room.name,
        owner: room.owner,
        country_name: country?.name ?? '',
        has_code: !!room.code,
        status: isExpired(room.expiryDate) ? 'Expired' : 'Active',
        is_vip: isActiveVipRoom(room),
        vip_expiry_date: room.vipExpiryDate,
        start_date: room.startDate,
        expiry_date: room.expiryDate,
        capacity: room.capacity,
        master_count: count(['master', 'mastergirl']),
        super_admin_count: count(['superadmin']),
        admin_count: count(['admin']),
        member_count: count(['member']),
      },
    }
  }
  if (purchase.kind === 'vip_profile') {
    const vip = ctx.db.vipProfiles.find((v) => v.id === purchase.refId)
    if (!vip) return null
    const type = ctx.db.vipTypes.find((t) => t.id === vip.vip_type_id)
    return {
      id: vip.id,
      kind: 'vip_profile',
      name: vip.vip_name,
      expiry_date: vip.expiry_date,
      details: {
        vip_name: vip.vip_name,
        vip_type_name: type?.name ?? '',
        has_code: !!vip.code,
        is_active: vip.status === 'Active' && !isExpired(vip.expiry_date),
        start_date: vip.start_date,
        expiry_date: vip.expiry_date,
        bans: vip.bans,
        views: vip.views,
        likes: vip.likes,
        talk_minutes: vip.talk_minutes,
      },
    }
  }
  if (purchase.kind === 'root') {
    const root = ctx.db.roots.find((r) => r.id === purchase.refId)
    if (!root) return null
    const children = ctx.db.roots.filter((r) => r.parentId === root.id).length
    return {
      id: root.id,
      kind: 'root',
      name: root.name,
      expiry_date: root.expiryDate,
      details: {
        name: root.name,
        room: root.room,
        total_roots: children + 1,
        roots_limit: root.rootsLimit,
        locked: root.locked,
        control_panel: root.controlPanel,
        start_date: root.createdAt,
        expiry_date: root.expiryDate,
      },
    }
  }
  return null
}

export function registerShopRoutes(router) {
  router.get('/api/services/active', (ctx) => ctx.db.services.filter((s) => s.status === 'Active'))

  router.post('/api/services/:serviceId/purchase-room', (ctx) => {
    const { customer, service } = startPurchase(ctx, 'room')
    const roomName = text(ctx.body.roomName)
    const owner = text(ctx.body.owner)
    const phone = text(ctx.body.phone)
    if (!roomName || !owner || !phone || roomName.length > 70 || owner.length > 30) throw fail(400, 'MISSING_FIELDS', 'Please fill in every field.')
    const password = requirePassword(ctx.body.password)
    const country = ctx.db.countries.find((c) => c.id === Number(ctx.body.countryId))
    if (!country) throw fail(400, 'INVALID_COUNTRY', 'Please pick a country.')
    if (ctx.db.rooms.some((r) => sameName(r.name, roomName))) throw fail(409, 'ROOM_NAME_TAKEN', 'This room name is already taken. Try another.')
    pay(ctx, customer, service)
    const months = service.duration_months ?? 1
    const room = {
      id: nextId(ctx.db.rooms),
      name: roomName,
      country_id: country.id,
      owner,
      ownerPassword: password,
      email: customer.email,
      code: newCode('RC'),
      capacity: 100,
      vip: !!service.room_is_vip,
      vipExpiryDate: service.room_is_vip ? addMonths(Date.now(), months) : null,
      expiryDate: addMonths(Date.now(), months),
      startDate: new Date().toISOString().slice(0, 10),
      userId: customer.id,
      memberCount: 50,
      adminCount: 5,
      superAdminCount: 3,
      masterCount: 1,
      recentGifts: 0,
      lastGiftAt: 0,
      isHot: false,
      settings: structuredClone(DEFAULT_SETTINGS),
      rootExpiry: null,
    }
    ctx.db.rooms.push(room)
    ctx.db.purchases.push({ customerId: customer.id, kind: 'room', refId: room.id, date: new Date().toISOString() })
    receipt(ctx, customer, service, `Your room "${room.name}" is ready. Owner login: ${owner}. Phone on file: ${phone}.`)
    return { success: true, newBalance: customer.points, roomId: room.id }
  })

  router.post('/api/services/:serviceId/purchase-vip-name', (ctx) => {
    const { customer, service } = startPurchase(ctx, 'vip_name')
    const vipName = text(ctx.body.vipName)
    const phone = text(ctx.body.phone)
    if (!vipName || !phone || vipName.length > 30) throw fail(400, 'MISSING_FIELDS', 'Please fill in every field.')
    const password = requirePassword(ctx.body.password)
    const type = ctx.db.vipTypes.find((t) => t.id === (service.vip_type_id ?? 1))
    if (!type) throw fail(400, 'VIP_TYPE_MISSING', 'The VIP type for this service is not configured.')
    if (ctx.db.vipProfiles.some((v) => sameName(v.vip_name, vipName))) throw fail(409, 'VIP_NAME_TAKEN', 'This VIP name is already taken. Try another.')
    pay(ctx, customer, service)
    const vip = {
      id: nextId(ctx.db.vipProfiles),
      vip_name: vipName,
      user_id: customer.id,
      password,
      code: newCode('VC'),
      status: 'Active',
      expiry_date: addMonths(Date.now(), service.duration_months ?? 1),
      start_date: new Date().toISOString().slice(0, 10),
      vip_type_id: type.id,
      level: 1,
      views: 0,
      likes: 0,
      bans: 0,
      talk_minutes: 0,
      active_percent: 0,
      followers: 0,
      following: 0,
      posts_count: 0,
      logo: null,
      about: '',
      bio: '',
      real_name: '',
      nationality: '',
      birth_place: '',
      resident: '',
      work: '',
      gender: '',
      relationship: '',
      background: '',
      gallery: [],
    }
    ctx.db.vipProfiles.push(vip)
    ctx.db.purchases.push({ customerId: customer.id, kind: 'vip_profile', refId: vip.id, date: new Date().toISOString() })
    receipt(ctx, customer, service, `Your VIP name "${vip.vip_name}" is active. Password: as chosen. Profile code: ${vip.code}.`)
    return { success: true, newBalance: customer.points, vipId: vip.id }
  })

  router.get('/api/rooms/by-customer/:customerId', (ctx) => {
    const customer = customerFrom(ctx)
    if (customer.id !== positiveInt(ctx.params.customerId)) throw fail(403, 'FORBIDDEN', 'You can only list your own rooms.')
    const excludeVip = ctx.query.excludeVip === '1'
    const data = ctx.db.rooms
      .filter((r) => r.userId === customer.id && !(excludeVip && isActiveVipRoom(r)))
      .map((r) => ({ id: r.id, name: r.name }))
    return { success: true, data }
  })

  router.post('/api/services/:serviceId/purchase-vip-boost', (ctx) => {
    const { customer, service } = startPurchase(ctx, 'vip_boost')
    const room = ownRoom(ctx, customer, ctx.body.roomId)
    if (isActiveVipRoom(room)) throw fail(400, 'ALREADY_VIP', 'This room is already VIP.')
    pay(ctx, customer, service)
    room.vip = true
    room.vipExpiryDate = addMonths(Date.now(), service.duration_months ?? 1)
    receipt(ctx, customer, service, `Your room "${room.name}" is VIP until ${room.vipExpiryDate}.`)
    return { success: true, newBalance: customer.points }
  })

  router.post('/api/services/:serviceId/purchase-unban', (ctx) => {
    const { customer, service } = startPurchase(ctx, 'unban')
    const vip = ctx.db.vipProfiles.find((v) => v.id === positiveInt(String(ctx.body.vipProfileId ?? '')))
    if (!vip) throw fail(404, 'VIP_NOT_FOUND', 'VIP name not found.')
    if (vip.user_id !== customer.id) throw fail(403, 'NOT_OWNER', 'You do not own this VIP name.')
    if (vip.status !== 'Active') throw fail(400, 'VIP_INACTIVE', 'This VIP name is not active.')
    if (isExpired(vip.expiry_date)) throw fail(400, 'VIP_EXPIRED', 'This VIP name has expired.')
    if (!(vip.bans > 0)) throw fail(400, 'NO_BANS', 'This VIP name has no bans to clear.')
    pay(ctx, customer, service)
    const cleared = vip.bans
    vip.bans = 0
    receipt(ctx, customer, service, `${cleared} ban(s) of "${vip.vip_name}" were cleared.`)
    return { success: true, newBalance: customer.points }
  })

  router.get('/api/services/my-purchases', (ctx) => {
    const customer = customerFrom(ctx)
    const items = ctx.db.purchases
      .filter((p) => p.customerId === customer.id)
      .sort((a, b) => (a.date < b.date ? 1 : -1))
      .map((p) => purchasedItem(ctx, p))
      .filter(Boolean)
    return { success: true, data: { items } }
  })

  const reveal = (kind) => (ctx) => {
    const customer = customerFrom(ctx)
    if (ctx.limit(`reveal-code:${customer.id}`, 10, 60_000)) {
      throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many requests. Please wait a moment and try again.')
    }
    const item =
      kind === 'room'
        ? ctx.db.rooms.find((r) => r.id === positiveInt(ctx.params.id))
        : ctx.db.vipProfiles.find((v) => v.id === positiveInt(ctx.params.id))
    const ownerId = kind === 'room' ? item?.userId : item?.user_id
    if (!item || ownerId !== customer.id) throw fail(403, 'NOT_OWNER', 'You do not own this item.')
    return { success: true, code: item.code ?? null }
  }
  router.post('/api/services/rooms/:id/reveal-code', reveal('room'))
  router.post('/api/services/vip-profiles/:id/reveal-code', reveal('vip'))

  router.post('/api/services/:serviceId/purchase-root', (ctx) => {
    const { customer, service } = startPurchase(ctx, 'root', { checkUser: false })
    const room = ownRoom(ctx, customer, ctx.body.roomId)
    const rootName = text(ctx.body.rootName)
    if (!rootName || rootName.length > 80) throw fail(400, 'MISSING_FIELDS', 'Please enter the root login name.')
    const password = requirePassword(ctx.body.password)
    if (ctx.db.roots.some((r) => sameName(r.name, rootName))) {
      throw fail(409, 'ROOT_NAME_TAKEN', 'This name is already taken as a Root for another room. Please choose a different name.')
    }
    if (livePresence(ctx, room.id).some((p) => sameName(p.username, rootName))) {
      throw fail(409, 'ROOT_NAME_TAKEN', 'This name is already taken as a Root for another room. Please choose a different name.')
    }
    pay(ctx, customer, service)
    const count = service.root_count ?? 1
    const parent = ctx.db.roots.find((r) => r.isParent && r.room === room.name)
    const root = {
      id: nextId(ctx.db.roots),
      name: rootName,
      password,
      room: room.name,
      isParent: !parent,
      parentId: parent ? parent.id : null,
      rootsLimit: parent ? 0 : Math.max(0, count - 1) + 2,
      controlPanel: true,
      locked: false,
      boundFingerprint: null,
      blockLogin: false,
      panelAccess: true,
      expiryDate: new Date(Date.now() + 30 * DAY * (service.duration_months ?? 1)).toISOString().slice(0, 10),
      createdAt: new Date().toISOString(),
    }
    if (parent && parent.rootsLimit > 0) parent.rootsLimit += count
    ctx.db.roots.push(root)
    ctx.db.purchases.push({ customerId: customer.id, kind: 'root', refId: root.id, date: new Date().toISOString() })
    receipt(ctx, customer, service, `Root "${root.name}" for room "${room.name}" is active.`)
    return { success: true, newBalance: customer.points, rootId: root.id }
  })
}

