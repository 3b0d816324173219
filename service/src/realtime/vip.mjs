// The registered names (VIP profiles) in the rooms: a member telling another that it viewed or liked its
// profile, a member's own profile changes relayed to its room, and points given from one VIP to another.
// The realtime hub lends its members and adds these handlers to the requests it answers.
//
// Who is a VIP comes only from the room token a member entered with: the profile ids, names, balances and
// profile values a client sends grant and decide nothing; what the room hears is read from the stored data.
import { HttpError, fail } from '../http.mjs'
import { assertNotPaused, pointsAmount } from '../routes/common.mjs'
import { addTransaction, assertCanGive, debitGiftable } from '../routes/points.mjs'

/** The longest note a transfer keeps. */
const NOTE_MAX = 255
/** The profile fields a member's room record may show, relayed when the member says they changed. */
const LIVE_FIELDS = ['about', 'bio', 'background', 'logo']

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}
const refusal = (error) => ({ ok: false, error: { code: error.code, message: error.message, ...error.extra } })
const NOT_IN_ROOM = { ok: false, error: { code: 'NOT_IN_ROOM', message: 'You are not in a room.' } }

export function createVipHandlers({ nsp, store, members, memberOf, roomKey }) {
  const db = () => store.db
  const ctx = () => ({ db: db() })

  /** The profile the member entered the room under, by its room token. */
  function profileOf(member) {
    const record = member?.roomToken ? store.tokens?.get(member.roomToken) : null
    if (!record || record.kind !== 'room' || record.revoked || !record.vipId) return null
    return (db().vipProfiles ?? []).find((v) => v.id === record.vipId) ?? null
  }

  /** Another member of the same room, or null. */
  function otherMember(member, clientId) {
    const other = typeof clientId === 'string' ? members.get(clientId) : null
    return other && other !== member && other.roomId === member.roomId ? other : null
  }

  /** `chat:profile-view` and `chat:profile-like`: only the VIP concerned hears who it was. */
  const notice = (event, field) => (socket, payload) => {
    const member = memberOf(socket)
    if (!member) return
    const target = otherMember(member, isObject(payload) ? payload.targetClientId : null)
    if (target?.socket && profileOf(target)) target.socket.emit(event, { [field]: member.user.username })
  }

  function profileUpdate(socket, payload, ack) {
    const member = memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    const profile = profileOf(member)
    if (!profile) return answer(ack, refusal(fail(403, 'NOT_VIP', 'You did not enter this room with a VIP profile.')))
    const named = LIVE_FIELDS.filter((field) => isObject(payload) && field in payload)
    if (named.length === 0) return answer(ack, { ok: true })
    const patch = Object.fromEntries(named.map((field) => [field, profile[field] || null]))
    member.user = { ...member.user, vip: { ...(member.user.vip ?? {}), ...patch } }
    nsp.to(roomKey(member.roomId)).emit('chat:user-vip-profile-updated', { clientId: member.clientId, patch })
    answer(ack, { ok: true })
  }

  /** Moves the points and records both sides; throws the refusal the client reads. */
  function give(member, p) {
    assertNotPaused(ctx(), 'send_points')
    const from = profileOf(member)
    if (!from) throw fail(403, 'NOT_VIP', 'You need a VIP profile to send points.')
    const target = otherMember(member, p.targetClientId)
    if (!target) throw fail(404, 'TARGET_NOT_FOUND', 'This user has left the room.')
    const to = profileOf(target)
    if (!to) throw fail(400, 'TARGET_NOT_VIP', 'This user has no VIP profile.')
    if (typeof p.amount !== 'number') throw fail(400, 'INVALID_AMOUNT', 'Please enter a valid amount of points')
    const amount = pointsAmount(p.amount)
    const customers = db().customers ?? []
    const sender = customers.find((c) => c.id === from.user_id && !c.deleted)
    const receiver = customers.find((c) => c.id === to.user_id && !c.deleted)
    if (!sender) throw fail(403, 'NOT_SENDER_OWNER', 'The owner of your VIP profile was not found.')
    if (!receiver) throw fail(404, 'RECEIVER_NOT_FOUND', 'Recipient VIP not found.')
    if (sender === receiver) throw fail(400, 'SAME_ACCOUNT', 'You cannot send points to yourself.')
    assertCanGive(sender, amount)
    debitGiftable(sender, amount)
    receiver.points += amount
    const note = typeof p.note === 'string' ? p.note.trim().slice(0, NOTE_MAX) : ''
    addTransaction(ctx(), sender.id, { name: to.vip_name, amount: -amount, type: 'gift_sent', message: note })
    addTransaction(ctx(), receiver.id, {
      name: from.vip_name,
      amount,
      type: 'gift_received',
      message: note,
      description: `Points received from ${from.vip_name} for ${to.vip_name}: ${note || 'gift'}`,
    })
    return { target, amount, note, newBalance: sender.points }
  }

  function transfer(socket, payload, ack) {
    const member = memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    const p = isObject(payload) ? payload : {}
    let given
    try {
      given = give(member, p)
    } catch (error) {
      if (error instanceof HttpError) return answer(ack, refusal(error))
      throw error
    }
    const { target, amount, note, newBalance } = given
    answer(ack, { ok: true, newBalance })
    target.socket?.emit('chat:points-received', { fromUsername: member.user.username, amount, note })
    if (p.showInRoom === true) {
      nsp.to(roomKey(member.roomId)).emit('chat:points-transfer-notice', {
        fromUsername: member.user.username,
        toUsername: target.user.username,
        amount,
      })
    }
  }

  return {
    handlers: {
      'chat:profile-view': notice('chat:profile-viewed', 'viewerUsername'),
      'chat:profile-like': notice('chat:profile-liked', 'likerUsername'),
      'chat:vip-profile-update': profileUpdate,
      'chat:points-transfer-request': transfer,
    },
  }
}
