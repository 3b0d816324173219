// Webcam publications without a browser: the publish gates, the viewing policy and its requests, who gets a
// consumer, and what the room and the audience hear when a publication ends. The transports are the
// forwarding end's own (werift), negotiated on this side only. (Real video through them is proven by the
// web side's browser tests.)
import { afterEach, beforeEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { createForwarder } from '../media/forwarder.mjs'
import { routerRtpCapabilities } from '../media/rtp.mjs'
import { createWebcams, WEBCAM_COOLDOWN_MS } from './webcams.mjs'

const MID_URI = 'urn:ietf:params:rtp-hdrext:sdes:mid'
/** What mediasoup-client sends for a camera producer. */
const CAMERA_RTP = {
  codecs: [{ mimeType: 'video/VP8', payloadType: 96, clockRate: 90000, parameters: {}, rtcpFeedback: [{ type: 'nack', parameter: 'pli' }] }],
  headerExtensions: [{ uri: MID_URI, id: 4 }],
  encodings: [{ ssrc: 2222 }],
  rtcp: { cname: 'cam' },
}

const ANSWERED = new Set(['webcam:publish', 'webcam:produce', 'webcam:consume'])

let env
afterEach(() => env?.close())

/** A room of members, their sockets (which record what they are told) and the stand-in's data. */
function room() {
  let clock = 1_000_000
  const db = {
    rooms: [{ id: 1, settings: { webcam: { whoCanPublish: 'all' } } }],
    pauseFlags: [{ setting_key: 'webcam', is_paused: false, message: null }],
  }
  const members = new Map()
  const roomEvents = []
  const memberOf = (socket) => members.get(socket.clientId) ?? null
  const forwarder = createForwarder({ memberOf })
  const webcams = createWebcams({
    db: () => db,
    memberOf,
    memberById: (id) => members.get(id) ?? null,
    emitToRoom: (roomId, event, payload) => roomEvents.push({ event, payload }),
    forwarder,
    now: () => clock,
  })
  const handlers = { ...forwarder.handlers, ...webcams.handlers }

  function join(clientId, { rank = 'guest', mutes = {} } = {}) {
    const told = []
    const socket = { clientId, emit: (event, payload) => told.push({ event, payload }) }
    members.set(clientId, { clientId, roomId: 1, rank, socket, user: { username: clientId.toUpperCase(), mutes } })
    const send = (event, payload) =>
      new Promise((resolve) => {
        handlers[event](socket, payload, resolve)
        // Requests without an answer settle at once.
        if (!ANSWERED.has(event) && !event.startsWith('voice:')) resolve()
      })
    const heard = (event) => told.filter((t) => t.event === event).map((t) => t.payload)
    return { clientId, socket, send, told, heard }
  }

  /** Reserves and produces a camera; resolves to the producer id. */
  async function broadcast(member, policy = 'ask') {
    assert.deepEqual(await member.send('webcam:publish', { policy }), { ok: true })
    const { params } = await member.send('voice:create-transport', { direction: 'send' })
    const reply = await member.send('webcam:produce', { transportId: params.id, kind: 'video', rtpParameters: CAMERA_RTP })
    assert.equal(reply.ok, true, JSON.stringify(reply))
    return reply.producerId
  }

  async function consume(member, producerId) {
    const { params } = await member.send('voice:create-transport', { direction: 'recv' })
    return member.send('webcam:consume', { transportId: params.id, producerId, rtpCapabilities: routerRtpCapabilities() })
  }

  return {
    db,
    roomEvents,
    join,
    broadcast,
    consume,
    webcams,
    forwarder,
    leave: (member) => {
      webcams.memberGone(members.get(member.clientId))
      members.delete(member.clientId)
      forwarder.forget(member.clientId)
    },
    advance: (ms) => {
      clock += ms
    },
    close: () => {
      webcams.reset()
      forwarder.reset()
    },
  }
}

beforeEach(() => {
  env = room()
})

describe('publishing', () => {
  const refusals = [
    ['the webcam pause flag', (e) => Object.assign(e.db.pauseFlags[0], { is_paused: true, message: 'Back soon.' }), {}, { code: 'SERVICE_PAUSED', message: 'Back soon.', paused: true }],
    ["a room that lets only staff publish, for a member", (e) => (e.db.rooms[0].settings.webcam.whoCanPublish = 'admins'), { rank: 'member' }, { code: 'WEBCAM_FORBIDDEN' }],
    ['a room with webcams switched off, for its owner', (e) => (e.db.rooms[0].settings.webcam.whoCanPublish = 'disabled'), { rank: 'owner' }, { code: 'WEBCAM_FORBIDDEN' }],
    ['a member muted from webcam', () => {}, { mutes: { webcam: true } }, { code: 'WEBCAM_MUTED' }],
  ]
  for (const [name, arrange, who, expected] of refusals) {
    test(`publishing is refused under ${name}`, async () => {
      arrange(env)
      const reply = await env.join('alpha', who).send('webcam:publish', { policy: 'ask' })
      assert.equal(reply.ok, false)
      for (const [key, value] of Object.entries(expected)) assert.deepEqual(reply.error[key], value, key)
    })
  }

  test('a staff member publishes where only staff may; a produced camera is announced and listed in the snapshot', async () => {
    env.db.rooms[0].settings.webcam.whoCanPublish = 'admins'
    const alpha = env.join('alpha', { rank: 'admin' })
    const producerId = await env.broadcast(alpha)

    assert.deepEqual(env.roomEvents, [{ event: 'webcam:started', payload: { publisherClientId: 'alpha', producerId } }])
    assert.deepEqual(env.webcams.publishersOf(1), [{ clientId: 'alpha', producerId }])
  })

  test('producing needs a reservation and a VP8 stream', async () => {
    const alpha = env.join('alpha')
    const { params } = await alpha.send('voice:create-transport', { direction: 'send' })
    const produce = (over) => alpha.send('webcam:produce', { transportId: params.id, kind: 'video', rtpParameters: CAMERA_RTP, ...over })

    assert.equal((await produce({})).error.code, 'WEBCAM_NOT_PUBLISHING')
    await alpha.send('webcam:publish', {})
    assert.equal((await produce({ kind: 'audio' })).error.code, 'INVALID_PAYLOAD')
    const opus = { ...CAMERA_RTP, codecs: [{ mimeType: 'audio/opus', payloadType: 111, clockRate: 48000, channels: 2 }] }
    assert.equal((await produce({ rtpParameters: opus })).error.code, 'INVALID_PAYLOAD')
    assert.equal((await produce({})).ok, true)
  })

  test('an unpublish starts the cooldown: a publish within it is told the time left, one after it passes', async () => {
    const alpha = env.join('alpha')
    await env.broadcast(alpha)
    await alpha.send('webcam:unpublish', {})
    env.advance(1000)

    const early = await alpha.send('webcam:publish', {})
    env.advance(WEBCAM_COOLDOWN_MS - 1000)
    const later = await alpha.send('webcam:publish', {})

    assert.deepEqual([early.error.code, early.error.cooldownMs], ['WEBCAM_COOLDOWN', WEBCAM_COOLDOWN_MS - 1000])
    assert.deepEqual(later, { ok: true })
  })
})

describe('viewing', () => {
  test('"ask": the publisher gets one request per viewer, the viewer waits; accepting lets only that viewer consume', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const charlie = env.join('charlie')
    const producerId = await env.broadcast(alpha, 'ask')

    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
    const [request, ...more] = alpha.heard('webcam:view-request-incoming')
    assert.deepEqual(more, [])
    assert.deepEqual(request, { requestId: request.requestId, viewerClientId: 'bravo', viewerUsername: 'BRAVO', cancelled: false })
    assert.deepEqual(bravo.heard('webcam:view-waiting'), [{ publisherClientId: 'alpha' }, { publisherClientId: 'alpha' }])
    assert.equal((await env.consume(bravo, producerId)).error.code, 'WEBCAM_NOT_ACCEPTED')

    await alpha.send('webcam:view-request-response', { requestId: request.requestId, accepted: true })
    assert.deepEqual(bravo.heard('webcam:view-accepted'), [{ publisherClientId: 'alpha', producerId }])
    assert.deepEqual(alpha.heard('webcam:viewer-joined'), [{ viewerClientId: 'bravo', viewerUsername: 'BRAVO' }])
    const consumed = await env.consume(bravo, producerId)
    assert.deepEqual([consumed.ok, consumed.params.kind, consumed.params.rtpParameters.codecs[0].mimeType], [true, 'video', 'video/VP8'])
    // The policy is the service's: a member who never asked gets no consumer.
    assert.equal((await env.consume(charlie, producerId)).error.code, 'WEBCAM_NOT_ACCEPTED')
  })

  test('"accept" lets a viewer in at once, "reject" turns it away; switching to "accept" settles waiting requests', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const charlie = env.join('charlie')
    const producerId = await env.broadcast(alpha, 'reject')

    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
    assert.deepEqual(bravo.heard('webcam:view-rejected'), [{ publisherClientId: 'alpha' }])

    await alpha.send('webcam:policy-update', { policy: 'ask' })
    await charlie.send('webcam:view-request', { publisherClientId: 'alpha' })
    await alpha.send('webcam:policy-update', { policy: 'accept' })
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })

    for (const viewer of [bravo, charlie]) {
      assert.deepEqual(viewer.heard('webcam:view-accepted'), [{ publisherClientId: 'alpha', producerId }], viewer.clientId)
    }
    const requestId = alpha.heard('webcam:view-request-incoming')[0].requestId
    assert.deepEqual(alpha.heard('webcam:view-request-incoming')[1], { requestId, viewerClientId: 'charlie', cancelled: true })
  })

  test('a waiting viewer who stops cancels its request; a watching one who stops leaves the audience', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    await env.broadcast(alpha, 'ask')

    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
    await bravo.send('webcam:view-stop', { publisherClientId: 'alpha' })
    const [asked, cancelled] = alpha.heard('webcam:view-request-incoming')
    assert.deepEqual(cancelled, { requestId: asked.requestId, viewerClientId: 'bravo', cancelled: true })

    await alpha.send('webcam:policy-update', { policy: 'accept' })
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
    await bravo.send('webcam:view-stop', { publisherClientId: 'alpha' })
    assert.deepEqual(alpha.heard('webcam:viewer-left'), [{ viewerClientId: 'bravo' }])
  })

  test('a kicked viewer is told, loses its consumer right and cannot ask again while the publication lasts', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const producerId = await env.broadcast(alpha, 'accept')
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })

    await alpha.send('webcam:kick-viewer', { viewerClientId: 'bravo' })
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })

    assert.deepEqual(bravo.heard('webcam:view-kicked'), [{ publisherClientId: 'alpha' }])
    assert.deepEqual(bravo.heard('webcam:view-rejected'), [{ publisherClientId: 'alpha' }])
    assert.equal((await env.consume(bravo, producerId)).error.code, 'WEBCAM_NOT_ACCEPTED')
  })
})

describe('ending', () => {
  for (const [how, end, cooldown] of [
    ['unpublishes', (alpha) => alpha.send('webcam:unpublish', {}), true],
    ['leaves the room', (alpha) => env.leave(alpha), false],
  ]) {
    test(`a publisher who ${how}: the room hears webcam:stopped, viewers and waiting requesters the closed producer`, async () => {
      const alpha = env.join('alpha')
      const bravo = env.join('bravo')
      const charlie = env.join('charlie')
      const producerId = await env.broadcast(alpha, 'accept')
      await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })
      await alpha.send('webcam:policy-update', { policy: 'ask' })
      await charlie.send('webcam:view-request', { publisherClientId: 'alpha' })

      await end(alpha)

      assert.deepEqual(env.roomEvents.at(-1), { event: 'webcam:stopped', payload: { publisherClientId: 'alpha' } })
      for (const member of [bravo, charlie]) {
        assert.deepEqual(member.heard('webcam:producer-closed'), [{ producerId, publisherClientId: 'alpha' }], member.clientId)
      }
      assert.deepEqual(env.webcams.publishersOf(1), [])
      assert.equal(env.forwarder.counts().producers, 0)
      if (cooldown) assert.equal((await alpha.send('webcam:publish', {})).error.code, 'WEBCAM_COOLDOWN')
    })
  }

  test('a viewer who leaves the room leaves the audience; asking to watch a camera that stopped shows it ended', async () => {
    const alpha = env.join('alpha')
    const bravo = env.join('bravo')
    const charlie = env.join('charlie')
    await env.broadcast(alpha, 'accept')
    await bravo.send('webcam:view-request', { publisherClientId: 'alpha' })

    env.leave(bravo)
    await alpha.send('webcam:unpublish', {})
    await charlie.send('webcam:view-request', { publisherClientId: 'alpha' })

    assert.deepEqual(alpha.heard('webcam:viewer-left'), [{ viewerClientId: 'bravo' }])
    assert.deepEqual(charlie.heard('webcam:producer-closed'), [{ producerId: null, publisherClientId: 'alpha' }])
  })
})
