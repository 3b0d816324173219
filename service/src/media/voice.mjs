// Room voice on the forwarding end: the `voice:*` media requests, the producers of the speakers and the
// consumers of every listener, with the microphone floor deciding who may send.
//
// A member's transports live as long as the member does (a dropped connection keeps them for the rejoin; the
// member's removal ends them), so the client's media survives a short break in signalling. A producer lives
// only while its member holds the floor: the floor's producer map (`speakerProducerIds`) is written when a
// speaker produces, and every floor change closes the producers of those who left it and tells the room
// (`voice:producer-closed`). Packets of a producer are forwarded as they come to each of its consumers.
import { randomUUID } from 'node:crypto'
import { MediaTransport, readProducerRtp } from './transport.mjs'
import { canReceiveOpus, consumerRtpParameters, routerRtpCapabilities } from './rtp.mjs'
import { hasUsableFingerprint } from './sdp.mjs'

/**
 * Transports of one direction a member holds at once: one per media engine (voice, webcams, calls). A client
 * that replaces a failed transport may leave the old one open here; the oldest gives way to a new one.
 */
const TRANSPORTS_PER_DIRECTION = 3

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const failure = (code, message) => ({ ok: false, error: { code, message } })
const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}

const NOT_IN_ROOM = failure('NOT_IN_ROOM', 'You are not in a room.')
const UNKNOWN_PRODUCER = failure('PRODUCER_NOT_FOUND', 'Unknown producer.')
const BAD_REQUEST = (message) => failure('INVALID_PAYLOAD', message)

/** Failures of the forwarding end are printed only when KORVEX_MEDIA_DEBUG is set: tests provoke many. */
function defaultLog(...args) {
  if (process.env.KORVEX_MEDIA_DEBUG) console.error('[media]', ...args)
}

/**
 * `room` is what the realtime side lends: memberOf(socket) → {clientId, roomId} or null; floorOf(roomId) →
 * the room's MicFloor (`speakers`, `producerIds`); publishFloor(roomId) sends the floor to the room;
 * emitToRoom(roomId, event, payload).
 */
export function createVoiceMedia(room, { log = defaultLog } = {}) {
  /** clientId → {transports: Map<id, MediaTransport>} */
  const sessions = new Map()
  /** producerId → {id, clientId, roomId, transport, consumers: Set<{sender, transport}>, close()} */
  const producers = new Map()

  const sessionOf = (clientId) => {
    let s = sessions.get(clientId)
    if (!s) {
      s = { transports: new Map() }
      sessions.set(clientId, s)
    }
    return s
  }

  function ownedTransport(member, transportId, direction) {
    const t = typeof transportId === 'string' ? sessions.get(member.clientId)?.transports.get(transportId) : null
    return t && !t.closed && t.direction === direction ? t : null
  }

  function closeProducer(producer, { announce }) {
    if (!producers.has(producer.id)) return
    producers.delete(producer.id)
    producer.stop()
    producer.consumers.clear()
    const floor = room.floorOf(producer.roomId)
    let floorChanged = false
    if (floor.producerIds[producer.clientId] === producer.id) {
      delete floor.producerIds[producer.clientId]
      floorChanged = true
    }
    if (announce) room.emitToRoom(producer.roomId, 'voice:producer-closed', { producerId: producer.id })
    return floorChanged
  }

  function transportClosed(transport) {
    sessions.get(transport.ownerId)?.transports.delete(transport.id)
    const rooms = new Set()
    for (const producer of [...producers.values()]) {
      if (producer.transport === transport) {
        if (closeProducer(producer, { announce: true })) rooms.add(producer.roomId)
      } else {
        for (const c of producer.consumers) if (c.transport === transport) producer.consumers.delete(c)
      }
    }
    for (const roomId of rooms) room.publishFloor(roomId)
  }

  // --- requests ------------------------------------------------------------------------------------------

  function rtpCapabilities(socket, _p, ack) {
    if (!room.memberOf(socket)) return answer(ack, NOT_IN_ROOM)
    answer(ack, { ok: true, rtpCapabilities: routerRtpCapabilities() })
  }

  async function createTransport(socket, p, ack) {
    const member = room.memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    const direction = isObject(p) ? p.direction : undefined
    if (direction !== 'send' && direction !== 'recv') {
      return answer(ack, BAD_REQUEST('direction must be "send" or "recv".'))
    }
    const session = sessionOf(member.clientId)
    try {
      const transport = await MediaTransport.open({ direction, ownerId: member.clientId, onClosed: transportClosed })
      // The member may have left while the transport was set up.
      if (sessions.get(member.clientId) !== session) {
        transport.close()
        return answer(ack, NOT_IN_ROOM)
      }
      const same = [...session.transports.values()].filter((t) => t.direction === direction)
      for (const oldest of same.slice(0, Math.max(0, same.length - TRANSPORTS_PER_DIRECTION + 1))) oldest.close()
      session.transports.set(transport.id, transport)
      answer(ack, { ok: true, params: transport.parameters })
    } catch (error) {
      log('create-transport failed', error)
      answer(ack, failure('MEDIA_FAILED', 'The media transport could not be created.'))
    }
  }

  async function connectTransport(socket, p, ack) {
    const member = room.memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid connect request.'))
    const transport = ownedTransport(member, p.transportId, 'send') ?? ownedTransport(member, p.transportId, 'recv')
    if (!transport) return answer(ack, failure('TRANSPORT_NOT_FOUND', 'Unknown media transport.'))
    if (!hasUsableFingerprint(p.dtlsParameters)) {
      return answer(ack, BAD_REQUEST('dtlsParameters carry no usable fingerprint.'))
    }
    try {
      await transport.connect(p.dtlsParameters)
      answer(ack, { ok: true })
    } catch (error) {
      log('connect-transport failed', error)
      answer(ack, failure('MEDIA_FAILED', 'The media transport could not be connected.'))
    }
  }

  async function produce(socket, p, ack) {
    const member = room.memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid produce request.'))
    if (p.kind !== 'audio') return answer(ack, BAD_REQUEST('Room voice carries audio only.'))
    const transport = ownedTransport(member, p.transportId, 'send')
    if (!transport) return answer(ack, failure('TRANSPORT_NOT_FOUND', 'Unknown media transport.'))
    const rtp = readProducerRtp(p.rtpParameters)
    if (!rtp) return answer(ack, BAD_REQUEST('rtpParameters must describe one Opus stream.'))
    if (!room.floorOf(member.roomId).speakers.includes(member.clientId)) {
      return answer(ack, failure('NOT_SPEAKER', 'You do not hold the microphone.'))
    }
    let slot, track
    try {
      ;({ slot, track } = await transport.receive(rtp))
    } catch (error) {
      log('produce failed', error)
      return answer(ack, failure('MEDIA_FAILED', 'The producer could not be created.'))
    }
    const floor = room.floorOf(member.roomId)
    // The floor may have moved on while werift negotiated.
    if (transport.closed || !floor.speakers.includes(member.clientId)) {
      slot.rtp = null
      return answer(ack, failure('NOT_SPEAKER', 'You do not hold the microphone.'))
    }

    const producer = {
      id: randomUUID(),
      clientId: member.clientId,
      roomId: member.roomId,
      transport,
      consumers: new Set(),
      stop: () => {},
    }
    // The browser's header extensions are dropped before forwarding: its mid names its own m-section and would
    // steer each consumer's packets into the wrong receiver; werift writes the consumer's mid itself.
    let stopped = false
    producer.stop = () => {
      stopped = true
      slot.rtp = null
    }
    track.then((t) => {
      if (stopped) return
      const { unSubscribe } = t.onReceiveRtp.subscribe((packet) => {
        if (stopped) return unSubscribe()
        if (producer.consumers.size === 0) return
        const out = packet.clone()
        out.header.extensions = []
        for (const c of producer.consumers) c.sender.sendRtp(out).catch(() => {})
      })
      const stopBefore = producer.stop
      producer.stop = () => {
        stopBefore()
        unSubscribe()
      }
    })

    // A speaker produces once at a time: a new producer (a new device, a new transport) replaces the old one.
    const earlier = floor.producerIds[member.clientId]
    const replaced = earlier ? producers.get(earlier) : null
    if (replaced) closeProducer(replaced, { announce: true })
    producers.set(producer.id, producer)
    floor.producerIds[member.clientId] = producer.id
    answer(ack, { ok: true, producerId: producer.id })
    room.emitToRoom(member.roomId, 'voice:new-producer', { producerId: producer.id, speakerClientId: member.clientId })
    room.publishFloor(member.roomId)
  }

  async function consume(socket, p, ack) {
    const member = room.memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid consume request.'))
    const transport = ownedTransport(member, p.transportId, 'recv')
    if (!transport) return answer(ack, failure('TRANSPORT_NOT_FOUND', 'Unknown media transport.'))
    const producer = typeof p.producerId === 'string' ? producers.get(p.producerId) : null
    if (!producer || producer.roomId !== member.roomId) return answer(ack, UNKNOWN_PRODUCER)
    if (!canReceiveOpus(p.rtpCapabilities)) {
      return answer(ack, failure('CANNOT_CONSUME', 'The device cannot receive Opus.'))
    }
    try {
      const { sender, mid, ssrc, cname } = await transport.send()
      if (!producers.has(producer.id) || transport.closed) return answer(ack, UNKNOWN_PRODUCER)
      producer.consumers.add({ sender, transport })
      answer(ack, {
        ok: true,
        params: {
          id: randomUUID(),
          producerId: producer.id,
          kind: 'audio',
          rtpParameters: consumerRtpParameters({ mid, ssrc, cname }),
        },
      })
    } catch (error) {
      log('consume failed', error)
      answer(ack, failure('MEDIA_FAILED', 'The consumer could not be created.'))
    }
  }

  // --- what the realtime side tells ----------------------------------------------------------------------

  /**
   * The floor of `roomId` changed: producers of members no longer speaking are closed and announced. Called
   * before the floor is sent, so the map the room sees already lacks them.
   */
  function floorChanged(roomId) {
    const floor = room.floorOf(roomId)
    for (const producer of [...producers.values()]) {
      if (producer.roomId !== roomId) continue
      const { clientId } = producer
      if (!floor.speakers.includes(clientId) || floor.producerIds[clientId] !== producer.id) {
        closeProducer(producer, { announce: true })
      }
    }
  }

  /**
   * The member is gone from the room for good: its transports end. Called after the member left the floor,
   * whose change has already closed and announced its producer.
   */
  function forget(clientId) {
    const session = sessions.get(clientId)
    sessions.delete(clientId)
    for (const producer of [...producers.values()]) {
      if (producer.clientId === clientId) closeProducer(producer, { announce: true })
    }
    for (const transport of session?.transports.values() ?? []) transport.close()
  }

  function reset() {
    for (const producer of [...producers.values()]) closeProducer(producer, { announce: false })
    for (const clientId of [...sessions.keys()]) {
      const session = sessions.get(clientId)
      sessions.delete(clientId)
      for (const transport of session.transports.values()) transport.close()
    }
  }

  return {
    handlers: {
      'voice:rtp-capabilities': rtpCapabilities,
      'voice:create-transport': createTransport,
      'voice:connect-transport': connectTransport,
      'voice:produce': produce,
      'voice:consume': consume,
    },
    floorChanged,
    forget,
    reset,
    /** For tests: how many producers and transports are open. */
    counts: () => ({
      producers: producers.size,
      transports: [...sessions.values()].reduce((n, s) => n + s.transports.size, 0),
    }),
  }
}
