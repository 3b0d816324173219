// Private calls without a browser: the request's refusals, the ringing and its time-out, who may answer, end,
// produce and consume, and what each side hears when the other leaves. The transports are the forwarding end's
// own (werift), negotiated on this side only. (Real audio through them is proven by the web side's browser test.)
import { afterEach, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { createForwarder } from '../media/forwarder.mjs'
import { routerRtpCapabilities } from '../media/rtp.mjs'
import { createCalls } from './calls.mjs'

/** What mediasoup-client sends for a microphone producer. */
const MIC_RTP = {
  codecs: [{ mimeType: 'audio/opus', payloadType: 111, clockRate: 48000, channels: 2, parameters: {}, rtcpFeedback: [] }],
  headerExtensions: [{ uri: 'urn:ietf:params:rtp-hdrext:sdes:mid', id: 4 }],
  encodings: [{ ssrc: 1111 }],
  rtcp: { cname: 'mic' },
}
const ANSWERED = new Set(['call:request', 'call:accept', 'call:reject', 'call:end', 'call:produce', 'call:consume'])

let env
afterEach(() => env?.close())
beforeEach(() => {
  env = room()
})

/** A room of members whose sockets record what they are told, over the stand-in's call handlers. */
function room({ ringMs = 60_000 } = {}) {
  const db = { pauseFlags: [{ setting_key: 'voice_call', is_paused: false, message: null }] }
  const members = new Map()
  const memberOf = (socket) => members.get(socket.clientId) ?? null
  const forwarder = createForwarder({ memberOf })
  const calls = createCalls({ db: () => db, memberOf, memberById: (id) => members.get(id) ?? null, forwarder, ringMs })
  const handlers = { ...forwarder.handlers, ...calls.handlers }

  function join(clientId, { roomId = 1 } = {}) {
    const told = []
    const socket = { clientId, emit: (event, payload) => told.push({ event, payload }) }
    const m = { clientId, roomId, socket, user: { username: clientId[0].toUpperCase() + clientId.slice(1) } }
    members.set(clientId, m)
    const send = (event, payload) => new Promise((resolve) => handlers[event](socket, payload, ANSWERED.has(event) || event.startsWith('voice:') ? resolve : undefined))
    const heard = (event) => told.filter((t) => t.event === event).map((t) => t.payload)
    return { clientId, member: m, send, told, heard }
  }

  /** `caller` calls `callee`, who accepts; resolves to the call id. */
  async function talking(caller, callee) {
    const { callId } = await caller.send('call:request', { targetClientId: callee.clientId })
    assert.deepEqual(await callee.send('call:accept', { callId }), { ok: true })
    return callId
  }

  async function produce(member, callId) {
    const { params } = await member.send('voice:create-transport', { direction: 'send' })
    return member.send('call:produce', { callId, transportId: params.id, kind: 'audio', rtpParameters: MIC_RTP })
  }

  async function consume(member, callId, producerId) {
    const { params } = await member.send('voice:create-transport', { direction: 'recv' })
    return member.send('call:consume', { callId, transportId: params.id, producerId, rtpCapabilities: routerRtpCapabilities() })
  }

  return {
    db,
    calls,
    forwarder,
    join,
    talking,
    produce,
    consume,
    /** The member leaves the room for good, as the hub tells it. */
    leave(member, reason) {
      members.delete(member.clientId)
      calls.memberGone(member.member, reason)
      forwarder.forget(member.clientId)
    },
    close() {
      calls.reset()
      forwarder.reset()
    },
  }
}

describe('placing a call', () => {
  const refusals = [
    ['a call to oneself', (e, a) => ({ targetClientId: a.clientId }), 'CALL_SELF'],
    ['a request without a target', () => ({}), 'INVALID_PAYLOAD'],
    ['the voice_call pause flag', (e, _a, b) => (Object.assign(e.db.pauseFlags[0], { is_paused: true, message: 'Calls are off.' }), { targetClientId: b.clientId }), 'CALL_FORBIDDEN', 'Calls are off.'],
    ['a member of another room', (e) => ({ targetClientId: e.join('far', { roomId: 2 }).clientId }), 'CALL_TARGET_GONE'],
    ['a member reconnecting', (_e, _a, b) => ((b.member.socket = null), { targetClientId: b.clientId }), 'CALL_TARGET_GONE'],
    ['a member who refuses calls', (_e, _a, b) => ((b.member.rejectCalls = true), { targetClientId: b.clientId }), 'CALL_TARGET_DND'],
  ]
  for (const [name, arrange, code, message] of refusals) {
    test(`${name} is refused with ${code}`, async () => {
      const alpha = env.join('alpha')
      const bravo = env.join('bravo')
      const reply = await alpha.send('call:request', arrange(env, alpha, bravo))
      assert.equal(reply.ok, false)
      assert.equal(reply.error.code, code)
      if (message) assert.equal(reply.error.message, message)
      assert.deepEqual(bravo.told, [])
    })
  }

  test('a caller in a call, or a callee in one, is refused as already in a call or busy', async () => {
    const [alpha, bravo, carol] = ['alpha', 'bravo', 'carol'].map((id) => env.join(id))
    await alpha.send('call:request', { targetClientId: bravo.clientId })
    assert.equal((await alpha.send('call:request', { targetClientId: carol.clientId })).error.code, 'CALL_ALREADY_IN_CALL')
    assert.equal((await carol.send('call:request', { targetClientId: bravo.clientId })).error.code, 'CALL_TARGET_BUSY')
  })

  test('the callee hears the call ringing and the caller hears the ringing before the answer', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const reply = await alpha.send('call:request', { targetClientId: 'bravo' })
    assert.deepEqual(reply, { ok: true, callId: 'call-1' })
    assert.deepEqual(bravo.told, [{ event: 'call:incoming', payload: { callId: 'call-1', fromClientId: 'alpha', fromUsername: 'Alpha' } }])
    assert.deepEqual(alpha.told, [{ event: 'call:ringing', payload: { callId: 'call-1', calleeClientId: 'bravo', calleeUsername: 'Bravo' } }])
  })
})

describe('answering and ending', () => {
  test('only the callee answers; both sides then hear the call accepted with the other as the peer', async () => {
    const [alpha, bravo, carol] = ['alpha', 'bravo', 'carol'].map((id) => env.join(id))
    const { callId } = await alpha.send('call:request', { targetClientId: 'bravo' })
    assert.equal((await alpha.send('call:accept', { callId })).error.code, 'CALL_NOT_FOUND')
    assert.equal((await carol.send('call:accept', { callId })).error.code, 'CALL_FORBIDDEN')
    assert.deepEqual(await bravo.send('call:accept', { callId }), { ok: true })
    assert.deepEqual(alpha.heard('call:accepted'), [{ callId, peerClientId: 'bravo', peerUsername: 'Bravo' }])
    assert.deepEqual(bravo.heard('call:accepted'), [{ callId, peerClientId: 'alpha', peerUsername: 'Alpha' }])
  })

  const endings = [
    ['the callee rejects', (a, b, callId) => b.send('call:reject', { callId }), { rejected: [{ reason: 'rejected' }], calleeEnded: [] }],
    ['the caller cancels', (a, b, callId) => a.send('call:end', { callId }), { rejected: [], calleeEnded: [{ by: 'alpha', byUsername: 'Alpha', reason: 'cancelled' }] }],
    ['the callee leaves the room', (a, b) => env.leave(b), { rejected: [{ reason: 'gone' }], calleeEnded: [] }],
    ['the caller leaves the room', (a) => env.leave(a), { rejected: [], calleeEnded: [{ by: 'alpha', byUsername: 'Alpha', reason: 'cancelled' }] }],
  ]
  for (const [name, act, { rejected, calleeEnded }] of endings) {
    test(`a ringing call ends when ${name}`, async () => {
      const alpha = env.join('alpha')
      const bravo = env.join('bravo')
      const { callId } = await alpha.send('call:request', { targetClientId: 'bravo' })
      await act(alpha, bravo, callId)
      assert.deepEqual(alpha.heard('call:rejected'), rejected.map((r) => ({ callId, ...r })))
      assert.deepEqual(bravo.heard('call:ended'), calleeEnded.map((e) => ({ callId, ...e })))
      assert.deepEqual(env.calls.state(), [])
    })
  }

  test('an unanswered call ends after the ring time: the caller hears "no-answer", the callee that it stopped', async () => {
    env.close()
    env = room({ ringMs: 30 })
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const { callId } = await alpha.send('call:request', { targetClientId: 'bravo' })
    await new Promise((resolve) => setTimeout(resolve, 60))
    assert.deepEqual(alpha.heard('call:rejected'), [{ callId, reason: 'no-answer' }])
    assert.deepEqual(bravo.heard('call:ended'), [{ callId, by: null, byUsername: null, reason: 'no-answer' }])
  })

  test('a call in progress ends for both sides with who ended it and why; an outsider cannot end it', async () => {
    const [alpha, bravo, carol] = ['alpha', 'bravo', 'carol'].map((id) => env.join(id))
    const callId = await env.talking(alpha, bravo)
    assert.equal((await carol.send('call:end', { callId })).error.code, 'CALL_FORBIDDEN')
    await bravo.send('call:end', { callId })
    for (const side of [alpha, bravo]) assert.deepEqual(side.heard('call:ended'), [{ callId, by: 'bravo', byUsername: 'Bravo', reason: 'ended' }])

    const second = await env.talking(alpha, bravo)
    env.leave(alpha, 'disconnected')
    assert.deepEqual(bravo.heard('call:ended').at(-1), { callId: second, by: 'alpha', byUsername: 'Alpha', reason: 'disconnected' })
  })
})

describe('media of a call', () => {
  test('each side produces for the call and the peer is told; only the peer consumes it; the end closes the producers', async () => {
    const [alpha, bravo, carol] = ['alpha', 'bravo', 'carol'].map((id) => env.join(id))
    const { callId } = await alpha.send('call:request', { targetClientId: 'bravo' })
    assert.equal((await env.produce(alpha, callId)).error.code, 'CALL_NOT_FOUND')
    await bravo.send('call:accept', { callId })

    const produced = await env.produce(alpha, callId)
    assert.equal(produced.ok, true, JSON.stringify(produced))
    assert.deepEqual(bravo.heard('call:producer-ready'), [{ callId, producerId: produced.producerId }])
    assert.equal((await env.produce(carol, callId)).error.code, 'CALL_FORBIDDEN')
    assert.equal((await env.consume(carol, callId, produced.producerId)).error.code, 'CALL_FORBIDDEN')
    assert.equal((await env.consume(alpha, callId, produced.producerId)).error.code, 'PRODUCER_NOT_FOUND')
    const consumed = await env.consume(bravo, callId, produced.producerId)
    assert.equal(consumed.ok, true, JSON.stringify(consumed))
    assert.equal(consumed.params.kind, 'audio')

    await alpha.send('call:end', { callId })
    assert.equal(env.forwarder.counts().producers, 0)
  })
})
