// Private calls between two members of a room: the request with its refusals, the ringing with its time-out
// without an answer, the answer, the end, and each side's microphone on the forwarding end. The service owns
// the call: its id, its state and its end when a side leaves the room.
//
// A call's producers are Opus producers of its two parties, tied to the call rather than to the microphone
// floor: only the two parties may produce, consume or end, and only while the call is in progress. The end of
// a call closes its producers (and so the consumers they feed).
import { readProducerRtp } from '../media/transport.mjs'
import { canReceive } from '../media/rtp.mjs'
import { answer, BAD_REQUEST, failure, NOT_IN_ROOM, TRANSPORT_NOT_FOUND, UNKNOWN_PRODUCER } from '../media/forwarder.mjs'

/** How long a call rings before it ends with "no-answer". */
export const CALL_RING_MS = 30_000

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const idIn = (p, key) => (isObject(p) && typeof p[key] === 'string' && p[key] !== '' ? p[key] : null)

const NOT_FOUND = failure('CALL_NOT_FOUND', 'This call is not in progress.')
const NOT_A_PARTY = failure('CALL_FORBIDDEN', 'You are not part of this call.')

/**
 * What the hub lends: `db()` the stand-in's data (pause flags, read live); `memberOf(socket)` and
 * `memberById(clientId)` → {clientId, roomId, socket (null while reconnecting), user, rejectCalls};
 * `forwarder` (the media transports, shared with room voice and webcams); `ringMs`.
 */
export function createCalls({ db, memberOf, memberById, forwarder, ringMs = CALL_RING_MS, log = () => {} }) {
  /** callId → {id, roomId, caller, callee, state ("ringing" | "active"), timer, producers: Map<clientId, producer>} */
  const calls = new Map()
  /** clientId → the call it is part of */
  const byMember = new Map()
  let callSeq = 0
  let ringTime = ringMs

  const tell = (clientId, event, payload) => memberById(clientId)?.socket?.emit(event, payload)
  const nameOf = (clientId) => memberById(clientId)?.user?.username ?? ''
  const otherParty = (call, clientId) => (call.caller === clientId ? call.callee : call.caller)

  function pausedMessage() {
    const flags = db().pauseFlags ?? []
    const paused = (key) => flags.find((f) => f.setting_key === key && f.is_paused === true)
    const flag = paused('maintenance_mode') ?? paused('voice_call')
    return flag ? flag.message || 'Call service is paused.' : null
  }

  /** The call `member` is a party of, by the id a request names. */
  function callOf(member, p) {
    const call = calls.get(idIn(p, 'callId'))
    if (!call) return { error: NOT_FOUND }
    if (call.caller !== member.clientId && call.callee !== member.clientId) return { error: NOT_A_PARTY }
    return { call }
  }

  /** Forgets the call: its ring timer, its producers and its parties' places. */
  function close(call) {
    if (calls.get(call.id) !== call) return
    calls.delete(call.id)
    clearTimeout(call.timer)
    for (const clientId of [call.caller, call.callee]) if (byMember.get(clientId) === call) byMember.delete(clientId)
    for (const producer of call.producers.values()) forwarder.closeProducer(producer)
    call.producers.clear()
  }

  /** Ends a call ringing at the callee: the caller hears why, the callee that it stopped. */
  function endRinging(call, { callerReason, calleeEnd }) {
    close(call)
    if (callerReason) tell(call.caller, 'call:rejected', { callId: call.id, reason: callerReason })
    if (calleeEnd) tell(call.callee, 'call:ended', { callId: call.id, ...calleeEnd })
  }

  /** Ends a call in progress: both parties hear who ended it and why. */
  function endActive(call, by, reason, byUsername = nameOf(by)) {
    close(call)
    const ended = { callId: call.id, by, byUsername: byUsername || null, reason }
    for (const clientId of [call.caller, call.callee]) tell(clientId, 'call:ended', ended)
  }

  // --- requests ----------------------------------------------------------------------------------------------

  function request(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const targetClientId = idIn(p, 'targetClientId')
    if (!targetClientId) return answer(ack, BAD_REQUEST('Choose whom to call.'))
    if (targetClientId === m.clientId) return answer(ack, failure('CALL_SELF', 'You cannot call yourself.'))
    const paused = pausedMessage()
    if (paused) return answer(ack, failure('CALL_FORBIDDEN', paused))
    const target = memberById(targetClientId)
    if (!target || target.roomId !== m.roomId || !target.socket) {
      return answer(ack, failure('CALL_TARGET_GONE', 'This user is no longer in the room.'))
    }
    if (byMember.has(m.clientId)) return answer(ack, failure('CALL_ALREADY_IN_CALL', 'You are already in a call.'))
    if (byMember.has(target.clientId)) return answer(ack, failure('CALL_TARGET_BUSY', 'This user is in another call.'))
    if (target.rejectCalls) return answer(ack, failure('CALL_TARGET_DND', 'This user is not accepting calls.'))

    const call = {
      id: `call-${++callSeq}`,
      roomId: m.roomId,
      caller: m.clientId,
      callee: target.clientId,
      state: 'ringing',
      timer: null,
      producers: new Map(),
    }
    call.timer = setTimeout(() => {
      if (calls.get(call.id) === call && call.state === 'ringing') {
        endRinging(call, { callerReason: 'no-answer', calleeEnd: { by: null, byUsername: null, reason: 'no-answer' } })
      }
    }, ringTime)
    call.timer.unref?.()
    calls.set(call.id, call)
    byMember.set(call.caller, call)
    byMember.set(call.callee, call)
    tell(call.callee, 'call:incoming', { callId: call.id, fromClientId: m.clientId, fromUsername: nameOf(m.clientId) })
    // The caller hears the ringing before the answer, as a busy service may send it.
    tell(call.caller, 'call:ringing', { callId: call.id, calleeClientId: target.clientId, calleeUsername: nameOf(target.clientId) })
    answer(ack, { ok: true, callId: call.id })
  }

  function accept(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const { call, error } = callOf(m, p)
    if (error) return answer(ack, error)
    if (call.callee !== m.clientId || call.state !== 'ringing') return answer(ack, NOT_FOUND)
    call.state = 'active'
    clearTimeout(call.timer)
    answer(ack, { ok: true })
    tell(call.caller, 'call:accepted', { callId: call.id, peerClientId: call.callee, peerUsername: nameOf(call.callee) })
    tell(call.callee, 'call:accepted', { callId: call.id, peerClientId: call.caller, peerUsername: nameOf(call.caller) })
  }

  function reject(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const { call, error } = callOf(m, p)
    if (error) return answer(ack, error)
    if (call.callee !== m.clientId || call.state !== 'ringing') return answer(ack, NOT_FOUND)
    answer(ack, { ok: true })
    endRinging(call, { callerReason: 'rejected' })
  }

  function end(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const { call, error } = callOf(m, p)
    if (error) return answer(ack, error)
    answer(ack, { ok: true })
    if (call.state === 'active') endActive(call, m.clientId, 'ended')
    else if (call.caller === m.clientId) {
      endRinging(call, { calleeEnd: { by: m.clientId, byUsername: nameOf(m.clientId) || null, reason: 'cancelled' } })
    } else endRinging(call, { callerReason: 'rejected' })
  }

  /** The call `member` may send or receive media in: its own, in progress. */
  function activeCallOf(member, p) {
    const { call, error } = callOf(member, p)
    if (error) return { error }
    return call.state === 'active' ? { call } : { error: NOT_FOUND }
  }

  async function produce(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const { call, error } = activeCallOf(m, p)
    if (error) return answer(ack, error)
    if (p.kind !== 'audio') return answer(ack, BAD_REQUEST('Calls carry audio only.'))
    const transport = forwarder.ownedTransport(m, p.transportId, 'send')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const rtp = readProducerRtp(p.rtpParameters)
    if (rtp?.kind !== 'audio') return answer(ack, BAD_REQUEST('rtpParameters must describe one Opus stream.'))
    let slot, track
    try {
      ;({ slot, track } = await transport.receive(rtp))
    } catch (err) {
      log('call produce failed', err)
      return answer(ack, failure('MEDIA_FAILED', 'The producer could not be created.'))
    }
    // The call may have ended while werift negotiated.
    if (transport.closed || calls.get(call.id) !== call) {
      slot.rtp = null
      return answer(ack, NOT_FOUND)
    }
    const producer = forwarder.startProducer({
      member: m,
      transport,
      slot,
      track,
      rtp,
      onLost: (lost) => {
        if (call.producers.get(m.clientId) === lost) call.producers.delete(m.clientId)
      },
    })
    const replaced = call.producers.get(m.clientId)
    if (replaced) forwarder.closeProducer(replaced)
    call.producers.set(m.clientId, producer)
    answer(ack, { ok: true, producerId: producer.id })
    tell(otherParty(call, m.clientId), 'call:producer-ready', { callId: call.id, producerId: producer.id })
  }

  async function consume(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const { call, error } = activeCallOf(m, p)
    if (error) return answer(ack, error)
    const transport = forwarder.ownedTransport(m, p.transportId, 'recv')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const producer = call.producers.get(otherParty(call, m.clientId))
    if (!producer || producer.id !== p.producerId) return answer(ack, UNKNOWN_PRODUCER)
    if (!canReceive(p.rtpCapabilities, 'audio')) return answer(ack, failure('CANNOT_CONSUME', 'The device cannot receive Opus.'))
    try {
      const params = await forwarder.addConsumer({ member: m, transport, producer })
      answer(ack, params ? { ok: true, params } : UNKNOWN_PRODUCER)
    } catch (err) {
      log('call consume failed', err)
      answer(ack, failure('MEDIA_FAILED', 'The consumer could not be created.'))
    }
  }

  // --- what the hub tells ----------------------------------------------------------------------------------

  /**
   * The member left the room for good (`reason`: "left", or "disconnected" when its connection never came
   * back): its call ends, and the other side hears of it.
   */
  function memberGone(member, reason = 'left') {
    const call = byMember.get(member.clientId)
    if (!call) return
    // The member may already be gone from the room's list: its name comes with it.
    const byUsername = member.user?.username ?? ''
    if (call.state === 'active') endActive(call, member.clientId, reason, byUsername)
    else if (call.callee === member.clientId) endRinging(call, { callerReason: 'gone' })
    else endRinging(call, { calleeEnd: { by: member.clientId, byUsername: byUsername || null, reason: 'cancelled' } })
  }

  function reset() {
    for (const call of [...calls.values()]) close(call)
  }

  return {
    handlers: {
      'call:request': request,
      'call:accept': accept,
      'call:reject': reject,
      'call:end': end,
      'call:produce': produce,
      'call:consume': consume,
    },
    memberGone,
    reset,
    /** Changes how long later calls ring (tests make it short). */
    configure({ callRingMs } = {}) {
      if (Number.isFinite(callRingMs) && callRingMs > 0) ringTime = callRingMs
    },
    /** For tests: the calls in progress. */
    state: () => [...calls.values()].map((c) => ({ callId: c.id, roomId: c.roomId, caller: c.caller, callee: c.callee, state: c.state })),
  }
}
