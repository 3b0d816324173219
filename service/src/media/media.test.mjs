// The forwarding end without a browser: the SDP translations, and the voice signalling against a room whose
// members and floor the test sets. (Real media through it is proven by the web side's browser tests.)
// Run: node --test src/media/
import { afterEach, describe, test } from 'node:test'
import assert from 'node:assert/strict'
import { buildBrowserAnswer, mediaSections, transportParametersFromSdp } from './sdp.mjs'
import { readProducerRtp } from './transport.mjs'
import { createVoiceMedia } from './voice.mjs'
import { routerRtpCapabilities } from './rtp.mjs'

const MID_URI = 'urn:ietf:params:rtp-hdrext:sdes:mid'
const OPUS_SECTION = { kind: 'audio', payloadType: 111, codecName: 'opus', clockRate: 48000, channels: 2 }

/** What mediasoup-client sends for a microphone producer. */
const PRODUCER_RTP = {
  codecs: [{ mimeType: 'audio/opus', payloadType: 111, clockRate: 48000, channels: 2, parameters: {}, rtcpFeedback: [] }],
  headerExtensions: [{ uri: MID_URI, id: 4 }],
  encodings: [{ ssrc: 1111 }],
  rtcp: { cname: 'alpha' },
}

const OFFER = [
  'v=0',
  'm=audio 9 UDP/TLS/RTP/SAVPF 111',
  'a=candidate:1 1 udp 2116026367 127.0.0.1 50270 typ host generation 0',
  'a=candidate:2 1 udp 2116026367 192.0.2.2 36854 typ host generation 0',
  'a=candidate:3 1 tcp 1518280447 127.0.0.1 9 typ host tcptype active',
  'a=candidate:1 1 udp 2116026367 127.0.0.1 50270 typ host generation 0',
  'a=ice-ufrag:9746',
  'a=ice-pwd:a8fee228692aa91f49a7ed',
  'a=ice-lite',
  'a=fingerprint:sha-256 61:FC:35:A0',
  'a=mid:0',
  'm=audio 9 UDP/TLS/RTP/SAVPF 111',
  'a=mid:1',
].join('\r\n')

describe('SDP translations', () => {
  test('transport parameters: ICE-lite credentials, loopback UDP host candidates once each, server DTLS role', () => {
    assert.deepEqual(transportParametersFromSdp(OFFER), {
      iceParameters: { usernameFragment: '9746', password: 'a8fee228692aa91f49a7ed', iceLite: true },
      iceCandidates: [
        {
          foundation: '1',
          priority: 2116026367,
          address: '127.0.0.1',
          ip: '127.0.0.1',
          protocol: 'udp',
          port: 50270,
          type: 'host',
        },
      ],
      dtlsParameters: { role: 'server', fingerprints: [{ algorithm: 'sha-256', value: '61:FC:35:A0' }] },
    })
    assert.deepEqual(mediaSections(OFFER), [
      { kind: 'audio', mid: '0' },
      { kind: 'audio', mid: '1' },
    ])
  })

  test('an offer without a loopback UDP candidate cannot describe a transport', () => {
    assert.throws(() => transportParametersFromSdp(OFFER.replaceAll('127.0.0.1', '10.0.0.1')), /no UDP host candidate/)
  })

  test("the browser's answer carries its fingerprint as the DTLS client, and each section as told", () => {
    const sdp = buildBrowserAnswer({
      dtlsParameters: {
        role: 'client',
        fingerprints: [
          { algorithm: 'sha-1', value: 'AA' },
          { algorithm: 'sha-256', value: 'BB:CC' },
        ],
      },
      iceUfrag: 'u1',
      icePwd: 'p1',
      sections: [
        {
          ...OPUS_SECTION,
          mid: '0',
          direction: 'sendonly',
          fmtp: 'minptime=10',
          rtcpFeedback: [{ type: 'nack' }],
          extensions: [{ id: 4, uri: 'urn:x' }],
          ssrc: 42,
          cname: 'c',
        },
        { ...OPUS_SECTION, mid: '1', direction: 'inactive' },
      ],
    }).split('\r\n')

    assert.ok(sdp.includes('a=group:BUNDLE 0 1'))
    assert.equal(sdp.filter((l) => l === 'a=fingerprint:sha-256 BB:CC').length, 2)
    assert.equal(sdp.filter((l) => l === 'a=setup:active').length, 2)
    const expected = ['a=sendonly', 'a=inactive', 'a=rtcp-fb:111 nack', 'a=extmap:4 urn:x', 'a=ssrc:42 cname:c']
    for (const line of [...expected, 'a=fmtp:111 minptime=10']) {
      assert.ok(sdp.includes(line), line)
    }
  })

  const opus = (over = {}) => ({ ...PRODUCER_RTP, ...over })
  for (const [name, params, expected] of [
    ['a plain Opus producer', opus(), { kind: 'audio', payloadType: 111, ssrc: 1111, cname: 'alpha', extensions: [{ id: 4, uri: MID_URI }] }],
    ['a cname that would break the SDP line', opus({ rtcp: { cname: 'a\r\na=evil' } }), { cname: 'korvex' }],
    [
      'a VP8 camera asking for keyframes',
      opus({
        codecs: [
          {
            mimeType: 'video/VP8',
            payloadType: 96,
            rtcpFeedback: [
              { type: 'nack' },
              { type: 'nack', parameter: 'pli' },
              { type: 'ccm', parameter: 'fir' },
              { type: 'goog-remb' },
              { type: 'nack', parameter: 'pli\r\na=evil' },
            ],
          },
        ],
      }),
      {
        kind: 'video',
        payloadType: 96,
        fmtp: '',
        rtcpFeedback: [{ type: 'nack' }, { type: 'nack', parameter: 'pli' }, { type: 'ccm', parameter: 'fir' }],
      },
    ],
    ['a codec the forwarding end does not carry', opus({ codecs: [{ mimeType: 'video/H264', payloadType: 102 }] }), null],
    ['an SSRC out of range', opus({ encodings: [{ ssrc: 2 ** 32 }] }), null],
    ['no encodings', opus({ encodings: [] }), null],
  ]) {
    test(`producer RTP parameters: ${name}`, () => {
      const read = readProducerRtp(params)
      if (expected === null) assert.equal(read, null)
      else for (const [key, value] of Object.entries(expected)) assert.deepEqual(read[key], value, key)
    })
  }
})

/** A room of members (by socket) and one floor, as the realtime hub lends them. */
function fakeRoom() {
  const floor = { speakers: [], producerIds: {} }
  const emitted = []
  let published = 0
  return {
    floor,
    emitted,
    published: () => published,
    memberOf: (socket) => (socket.member ? { clientId: socket.member, roomId: 1 } : null),
    floorOf: () => floor,
    publishFloor: () => {
      published += 1
    },
    emitToRoom: (roomId, event, payload) => emitted.push({ roomId, event, payload }),
  }
}

const request = (media, event, socket, payload) =>
  new Promise((resolve) => media.handlers[event](socket, payload, resolve))

/** A producer request of `socket` on `transportId`, with fields overridden by `over`. */
const produce = (socket, transportId, over = {}) =>
  request(media, 'voice:produce', socket, { transportId, kind: 'audio', rtpParameters: PRODUCER_RTP, ...over })

let media
afterEach(() => media?.reset())

describe('voice signalling', () => {
  const alpha = { member: 'alpha' }
  const bravo = { member: 'bravo' }
  const stranger = {}

  test('every request needs a member of a room', async () => {
    const room = fakeRoom()
    media = createVoiceMedia(room)
    for (const event of Object.keys(media.handlers)) {
      assert.deepEqual((await request(media, event, stranger, {})).error?.code, 'NOT_IN_ROOM', event)
    }
  })

  test('the router offers Opus and VP8, each with the mid extension', async () => {
    media = createVoiceMedia(fakeRoom())
    const reply = await request(media, 'voice:rtp-capabilities', alpha, {})
    assert.deepEqual(reply, { ok: true, rtpCapabilities: routerRtpCapabilities() })
    assert.deepEqual(
      reply.rtpCapabilities.codecs.map((c) => [c.mimeType, c.preferredPayloadType]),
      [['audio/opus', 111], ['video/VP8', 96]],
    )
  })

  test('a transport is described for mediasoup-client: loopback candidates, ICE lite, DTLS server', async () => {
    media = createVoiceMedia(fakeRoom())
    const reply = await request(media, 'voice:create-transport', alpha, { direction: 'recv' })

    assert.equal(reply.ok, true)
    assert.equal(reply.params.iceParameters.iceLite, true)
    assert.ok(reply.params.iceCandidates.length > 0)
    assert.ok(reply.params.iceCandidates.every((c) => c.address === '127.0.0.1' && c.protocol === 'udp'))
    assert.equal(reply.params.dtlsParameters.role, 'server')
    const sideways = await request(media, 'voice:create-transport', alpha, { direction: 'sideways' })
    assert.equal(sideways.error.code, 'INVALID_PAYLOAD')
  })

  test("a member's transports are its own", async () => {
    media = createVoiceMedia(fakeRoom())
    const { params } = await request(media, 'voice:create-transport', alpha, { direction: 'send' })

    assert.equal((await produce(bravo, params.id)).error.code, 'TRANSPORT_NOT_FOUND')
  })

  test('only a speaker produces, and only Opus audio', async () => {
    const room = fakeRoom()
    media = createVoiceMedia(room)
    const { params } = await request(media, 'voice:create-transport', alpha, { direction: 'send' })

    assert.equal((await produce(alpha, params.id)).error.code, 'NOT_SPEAKER')
    room.floor.speakers = ['alpha']
    assert.equal((await produce(alpha, params.id, { kind: 'video' })).error.code, 'INVALID_PAYLOAD')
    assert.equal((await produce(alpha, params.id, { rtpParameters: { codecs: [] } })).error.code, 'INVALID_PAYLOAD')
    assert.equal((await produce(alpha, params.id)).ok, true)
  })

  test("a speaker's producer enters the floor and is announced; leaving the floor closes and announces it", async () => {
    const room = fakeRoom()
    media = createVoiceMedia(room)
    room.floor.speakers = ['alpha']
    const { params } = await request(media, 'voice:create-transport', alpha, { direction: 'send' })

    const { producerId } = await produce(alpha, params.id)
    assert.deepEqual(room.floor.producerIds, { alpha: producerId })
    assert.deepEqual(room.emitted, [
      { roomId: 1, event: 'voice:new-producer', payload: { producerId, speakerClientId: 'alpha' } },
    ])
    assert.equal(room.published(), 1)

    room.floor.speakers = []
    delete room.floor.producerIds.alpha
    media.floorChanged(1)
    assert.deepEqual(room.emitted.at(-1), { roomId: 1, event: 'voice:producer-closed', payload: { producerId } })
    assert.equal(media.counts().producers, 0)
  })

  test('a second producer of the same speaker replaces the first', async () => {
    const room = fakeRoom()
    media = createVoiceMedia(room)
    room.floor.speakers = ['alpha']
    const { params } = await request(media, 'voice:create-transport', alpha, { direction: 'send' })

    const first = await produce(alpha, params.id)
    const second = await produce(alpha, params.id)

    assert.deepEqual(room.floor.producerIds, { alpha: second.producerId })
    assert.ok(room.emitted.some((e) => e.event === 'voice:producer-closed' && e.payload.producerId === first.producerId))
    assert.equal(media.counts().producers, 1)
  })

  test('consuming needs a producer of the room and a device that receives Opus', async () => {
    const room = fakeRoom()
    media = createVoiceMedia(room)
    room.floor.speakers = ['alpha']
    const send = await request(media, 'voice:create-transport', alpha, { direction: 'send' })
    const { producerId } = await produce(alpha, send.params.id)
    const recv = await request(media, 'voice:create-transport', bravo, { direction: 'recv' })
    const consume = (over) =>
      request(media, 'voice:consume', bravo, {
        transportId: recv.params.id,
        producerId,
        rtpCapabilities: routerRtpCapabilities(),
        ...over,
      })

    assert.equal((await consume({ producerId: 'nobody' })).error.code, 'PRODUCER_NOT_FOUND')
    assert.equal((await consume({ rtpCapabilities: { codecs: [{ mimeType: 'video/VP8' }] } })).error.code, 'CANNOT_CONSUME')
    const first = await consume({})
    const second = await consume({})

    assert.equal(first.ok, true)
    assert.equal(first.params.producerId, producerId)
    assert.equal(first.params.rtpParameters.codecs[0].payloadType, 111)
    // Each consumer gets a slot of its own on the same transport.
    assert.notEqual(first.params.rtpParameters.mid, second.params.rtpParameters.mid)
    assert.notEqual(first.params.rtpParameters.encodings[0].ssrc, second.params.rtpParameters.encodings[0].ssrc)
  })

  test("a member who is gone loses its transports; the oldest of a direction gives way to a fourth", async () => {
    media = createVoiceMedia(fakeRoom())
    for (let i = 0; i < 4; i += 1) await request(media, 'voice:create-transport', alpha, { direction: 'recv' })
    await request(media, 'voice:create-transport', alpha, { direction: 'send' })
    assert.equal(media.counts().transports, 4)

    media.forget('alpha')
    assert.equal(media.counts().transports, 0)
  })
})
