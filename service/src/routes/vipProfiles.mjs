// Registered names (VIP profiles): the showcase, profile editing, galleries, device views and likes, room
// login under a registered name, and password changes.
import { fail } from '../http.mjs'
import { customerFrom, issueToken, roomTokenFrom, vipFromBearer } from '../auth.mjs'
import { nextId } from '../state/store.mjs'
import { giftable } from './points.mjs'
import { findRoomByName, isExpired, positiveInt, sameName, text } from './common.mjs'
import { livePresence } from './rooms.mjs'

export const PROFILE_BACKGROUNDS = [
  'r2.png', 'r3.png', 'r11.png', 'r13.png', 'r14.png', 'r16.png', 'r21.png', 'r22.png', 'r28.png', 'r30.png',
  'r37.png', 'r39.png', 'r56.png', 'r59.png', 'r62.png', 'r63.png', 'r67.png', 'r70.png', 'r74.png', 'r83.png',
  'r85.png', 'r90.png', 'r94.png', 'r95.png', 'r96.png',
]
const GALLERY_MAX = 12

export function findVip(ctx, vipId) {
  const vip = ctx.db.vipProfiles.find((v) => v.id === positiveInt(vipId))
  if (!vip) throw fail(404, 'VIP_NOT_FOUND', 'Profile not found.')
  return vip
}

export function publicVip(ctx, vip) {
  const { password, code, vip_type_id, ...rest } = vip
  const type = ctx.db.vipTypes.find((t) => t.id === vip_type_id)
  const owner = ctx.db.customers.find((c) => c.id === vip.user_id)
  return {
    ...rest,
    status: vip.status === 'Active' && isExpired(vip.expiry_date) ? 'Expired' : vip.status,
    user_username: owner?.username ?? '',
    vip_type_name: type?.name ?? '',
    vip_type_logo: type?.logo ?? null,
    gallery: vip.gallery.map(({ id, image_path, title }) => ({ id, image_path, title })),
  }
}

/** The live subset a room member carries as `vip`. */
function roomVip(ctx, vip) {
  const type = ctx.db.vipTypes.find((t) => t.id === vip.vip_type_id)
  return {
    id: vip.id,
    typeWeight: type?.weight ?? 'normal',
    typeName: type?.name ?? '',
    typeLogo: type?.logo ?? null,
    logo: vip.logo,
    about: vip.about,
    background: vip.background,
  }
}

/**
 * Who may change a profile: its own VIP session (bearer or the room login of that name) or the customer who
 * owns it. The profile id in the path is checked against that identity, never trusted.
 */
export function requireVipRights(ctx, vip) {
  const vipSession = vipFromBearer(ctx)
  if (vipSession) {
    if (vipSession.id === vip.id) return
    throw fail(403, 'NOT_OWNER', 'You are not the owner of this VIP profile.')
  }
  if (roomTokenFrom(ctx)?.vipId === vip.id) return
  const customer = customerFrom(ctx, { required: false })
  if (!customer) throw fail(401, 'AUTH_REQUIRED', 'Sign in again to change this profile.')
  if (customer.id !== vip.user_id) throw fail(403, 'NOT_OWNER', 'You are not the owner of this VIP profile.')
}

const EDITABLE = {
  real_name: 60,
  birth_place: 60,
  gender: 20,
  relationship: 30,
  work: 60,
  nationality: 60,
  resident: 60,
  bio: 50,
  about: 35,
}

function validLogo(ctx, value) {
  if (value === null || value === '') return true
  if (typeof value !== 'string') return false
  if (/^https?:\/\//i.test(value)) {
    // An absolute address is accepted only when it points at this service's own pictures.
    try {
      const url = new URL(value)
      return url.pathname.startsWith('/uploads/') && (ctx.state.files.has(url.pathname) || !!url.pathname.match(/^\/uploads\/(vip|gallery)\//))
    } catch {
      return false
    }
  }
  return value.startsWith('/uploads/')
}

function addPhoto(ctx, vip, imagePath, title) {
  if (vip.gallery.length >= GALLERY_MAX) {
    throw fail(400, 'GALLERY_FULL', `Photo limit reached (${GALLERY_MAX}). Delete an image before uploading another.`)
  }
  const path = text(imagePath)
  if (!path.startsWith('/uploads/gallery/') || !ctx.state.files.has(path)) {
    throw fail(400, 'INVALID_IMAGE', 'Upload the picture first.')
  }
  const photo = {
    id: nextId(ctx.db.vipProfiles.flatMap((v) => v.gallery)),
    vip_profile_id: vip.id,
    image_path: path,
    title: typeof title === 'string' ? title.slice(0, 120) : null,
  }
  vip.gallery.unshift(photo)
  return photo
}

export function registerVipProfileRoutes(router) {
  router.get('/api/vip-profiles', (ctx) => ctx.db.vipProfiles.map((vip) => publicVip(ctx, vip)))

  router.get('/api/vip-profiles/check-name', (ctx) => {
    const name = text(ctx.query.name)
    return { exists: !!name && ctx.db.vipProfiles.some((v) => sameName(v.vip_name, name)) }
  })

  router.get('/api/vip-profiles/:vipId', (ctx) => publicVip(ctx, findVip(ctx, ctx.params.vipId)))

  router.put('/api/vip-profiles/:vipId/customer-update', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    requireVipRights(ctx, vip)
    const body = ctx.body ?? {}
    if (body.vip_name !== undefined && body.vip_name !== vip.vip_name) {
      throw fail(400, 'NAME_LOCKED', 'A registered name cannot be renamed.')
    }
    for (const [field, max] of Object.entries(EDITABLE)) {
      if (body[field] === undefined) continue
      if (body[field] !== null && typeof body[field] !== 'string') throw fail(400, 'INVALID_FIELD', `Invalid ${field}.`)
      const value = (body[field] ?? '').trim()
      if (value.length > max) throw fail(400, 'FIELD_TOO_LONG', `${field} is too long (max ${max}).`)
      vip[field] = value
    }
    if (body.background !== undefined) {
      if (body.background && !PROFILE_BACKGROUNDS.includes(body.background)) throw fail(400, 'INVALID_FIELD', 'Invalid background.')
      vip.background = body.background || ''
    }
    if (body.logo !== undefined) {
      if (!validLogo(ctx, body.logo)) throw fail(400, 'INVALID_IMAGE', 'The picture must be one of your uploaded pictures.')
      vip.logo = body.logo || null
    }
    ctx.events.emit('vip:updated', { vipId: vip.id })
    return { success: true, data: publicVip(ctx, vip) }
  })

  router.get('/api/vip-profiles/:vipId/gallery', (ctx) =>
    findVip(ctx, ctx.params.vipId).gallery.map(({ id, image_path, title }) => ({ id, image_path, title })),
  )

  router.post('/api/vip-profiles/gallery', (ctx) => {
    const vip = findVip(ctx, ctx.body.vip_profile_id)
    requireVipRights(ctx, vip)
    const photo = addPhoto(ctx, vip, ctx.body.image_path, ctx.body.title)
    return { success: true, ...photo }
  })

  router.post('/api/vip-profiles/:vipId/customer-add-gallery', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    requireVipRights(ctx, vip)
    return addPhoto(ctx, vip, ctx.body.image_path, ctx.body.title)
  })

  router.delete('/api/vip-profiles/gallery/:imageId', (ctx) => {
    const id = positiveInt(ctx.params.imageId)
    const vip = ctx.db.vipProfiles.find((v) => v.gallery.some((p) => p.id === id))
    if (!vip) throw fail(404, 'IMAGE_NOT_FOUND', 'Could not find image in gallery')
    requireVipRights(ctx, vip)
    vip.gallery = vip.gallery.filter((p) => p.id !== id)
    return { success: true }
  })

  router.post('/api/vip-profiles/:vipId/device-view', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    const fingerprint = text(ctx.body.fingerprint)
    if (fingerprint.length < 8) throw fail(400, 'FINGERPRINT_REQUIRED', 'Device identification failed. Try again.')
    const seen = ctx.db.deviceViews.some((v) => v.vipId === vip.id && v.fingerprint === fingerprint)
    if (!seen) {
      ctx.db.deviceViews.push({ vipId: vip.id, fingerprint })
      vip.views += 1
    }
    return { success: true, counted: !seen, views: vip.views }
  })

  router.get('/api/vip-profiles/:vipId/device-like', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    const fingerprint = text(ctx.query.fingerprint)
    return { hasLiked: !!fingerprint && ctx.db.deviceLikes.some((l) => l.vipId === vip.id && l.fingerprint === fingerprint) }
  })

  router.post('/api/vip-profiles/:vipId/device-like', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    const fingerprint = text(ctx.body.fingerprint)
    if (fingerprint.length < 8) throw fail(400, 'FINGERPRINT_REQUIRED', 'Device identification failed. Try again.')
    const customer = customerFrom(ctx, { required: false })
    if (customer && customer.id === vip.user_id) throw fail(400, 'CANNOT_LIKE_OWN', 'You cannot like your own profile.')
    if (ctx.db.deviceLikes.some((l) => l.vipId === vip.id && l.fingerprint === fingerprint)) {
      return { success: true, newLike: false, currentLikes: vip.likes }
    }
    ctx.db.deviceLikes.push({ vipId: vip.id, fingerprint })
    vip.likes += 1
    return { success: true, newLike: true, currentLikes: vip.likes }
  })

  router.post('/api/vip-profiles/authenticate-for-room', (ctx) => {
    const { roomName, vipName, vipPassword, roomPassword } = ctx.body
    if (!text(roomName) || !text(vipName) || !vipPassword) {
      throw fail(400, 'MISSING_FIELDS', 'Room name, VIP name and VIP password are required.')
    }
    const room = findRoomByName(ctx, roomName)
    const key = `vip-login:${text(vipName).toLowerCase()}`
    if (ctx.limit(key, 10, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many login attempts. Please wait.')
    const vip = ctx.db.vipProfiles.find((v) => sameName(v.vip_name, vipName))
    if (!vip || vip.password !== vipPassword) {
      return { success: false, code: 'INVALID_CREDENTIALS', message: 'Invalid VIP name or VIP password.' }
    }
    if (vip.status !== 'Active') throw fail(403, 'VIP_INACTIVE', 'This VIP profile is not active.')
    if (isExpired(vip.expiry_date)) throw fail(403, 'VIP_EXPIRED', 'This VIP profile has expired.')
    const banned = ctx.db.bans.some(
      (b) => b.roomId === room.id && b.kind === 'user' && sameName(b.targetUsername, vip.vip_name) && (!b.expiresAt || new Date(b.expiresAt) > new Date()),
    )
    if (banned) throw fail(403, 'BANNED', 'You are banned from this room.')
    if (ctx.db.presence.some((p) => p.vipId === vip.id && p.roomId !== room.id)) {
      throw fail(409, 'VIP_ALREADY_ACTIVE', 'This VIP profile is already logged in to another room.')
    }
    if (livePresence(ctx, room.id).some((p) => sameName(p.username, vip.vip_name) && p.vipId !== vip.id)) {
      throw fail(409, 'USERNAME_TAKEN', 'This name is already in use in this room.')
    }
    // A registered name that also holds an account in this room enters with that account's rank.
    const account = ctx.db.roomAccounts.find((a) => a.roomId === room.id && sameName(a.username, vip.vip_name))
    if (account && account.password !== roomPassword) {
      throw fail(403, 'WRONG_ROOM_PASSWORD', 'This name has an account in this room. Please enter the correct room password.')
    }
    ctx.resetLimit(key)
    const roomRole = account
      ? { type: account.type, roomId: room.id, permissions: account.permissions ?? null }
      : { type: 'registered', roomId: room.id, permissions: null }
    const vipToken = issueToken(ctx.state, 'vip', { vipId: vip.id })
    const roomToken = issueToken(ctx.state, 'room', {
      roomId: room.id,
      type: roomRole.type,
      accountId: account?.id ?? null,
      vipId: vip.id,
      username: vip.vip_name,
    })
    return { success: true, vip: roomVip(ctx, vip), roomRole, vipToken, roomToken }
  })

  router.post('/api/vip-profiles/:vipId/change-password-by-code', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    if (ctx.limit(`vip-code:${vip.id}`, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many attempts. Please wait and try again.')
    if (text(ctx.body.code) !== vip.code) throw fail(403, 'WRONG_CODE', 'The profile code is incorrect.')
    if (typeof ctx.body.newPassword !== 'string' || ctx.body.newPassword.length < 4) {
      throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    }
    vip.password = ctx.body.newPassword
    ctx.resetLimit(`vip-code:${vip.id}`)
    return { success: true }
  })

  router.post('/api/vip-profiles/:vipId/customer-change-password', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    const customer = customerFrom(ctx)
    if (customer.id !== vip.user_id) throw fail(403, 'NOT_OWNER', 'You are not the owner of this VIP profile.')
    if (ctx.limit(`vip-password:${vip.id}`, 5, 10 * 60_000)) throw fail(429, 'TOO_MANY_ATTEMPTS', 'Too many attempts. Please wait and try again.')
    if (ctx.body.currentPassword !== vip.password) throw fail(400, 'WRONG_CURRENT_PASSWORD', 'Current password is incorrect.')
    if (typeof ctx.body.newPassword !== 'string' || ctx.body.newPassword.length < 4) {
      throw fail(400, 'PASSWORD_TOO_SHORT', 'Password must be at least 4 characters.')
    }
    vip.password = ctx.body.newPassword
    ctx.resetLimit(`vip-password:${vip.id}`)
    return { success: true }
  })

  router.get('/api/vip-profiles/:vipId/points-balance', (ctx) => {
    const vip = findVip(ctx, ctx.params.vipId)
    requireVipRights(ctx, vip)
    const owner = ctx.db.customers.find((c) => c.id === vip.user_id)
    if (!owner || owner.deleted) throw fail(404, 'NOT_FOUND', 'The owner of this VIP profile was not found.')
    return { points: owner.points, giftablePoints: giftable(owner), userId: owner.id }
  })

  router.get('/api/vip-profiles/banned-by-customer/:customerId', (ctx) => {
    const customer = customerFrom(ctx)
    if (customer.id !== positiveInt(ctx.params.customerId)) throw fail(403, 'FORBIDDEN', 'You can only use your own account.')
    const data = ctx.db.vipProfiles
      .filter((v) => v.user_id === customer.id && v.bans > 0)
      .map((v) => ({ id: v.id, vip_name: v.vip_name, bans: v.bans }))
    return { success: true, data }
  })
}
