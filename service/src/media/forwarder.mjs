// The half of the forwarding end that every kind of media shares: each member's transports (one per media
// engine and direction), the producers that arrive on them and the consumers they feed. It decides nothing
// about who may send or watch: room voice and webcams (each with its own rules) ask it to take a producer in
// and to hand one to a consumer, and hear from it when a transport takes a producer with it.
//
// Packets of a producer are forwarded as they come to each of its consumers. A video consumer's requests for
// a keyframe (PLI, FIR) go on to the producer's browser, which is the only one that can make one; a new
// consumer asks for one itself, so a viewer does not wait for the camera's next periodic keyframe.
import { randomUUID } from 'node:crypto'
import { PictureLossIndication, RtcpPayloadSpecificFeedback } from 'werift'
import { MediaTransport } from './transport.mjs'
import { consumerRtpParameters, routerRtpCapabilities } from './rtp.mjs'
import { hasUsableFingerprint } from './sdp.mjs'

/**
 * Transports of one direction a member holds at once: one per media engine (voice, webcams, calls). A client
 * that replaces a failed transport may leave the old one open here; the oldest gives way to a new one.
 */
const TRANSPORTS_PER_DIRECTION = 3

/** Keyframe requests closer together than this reach a camera once: one keyframe serves every viewer. */
const KEYFRAME_INTERVAL_MS = 300

const PLI_COUNT = PictureLossIndication.count
const FIR_COUNT = 4

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
export const failure = (code, message) => ({ ok: false, error: { code, message } })
export const answer = (ack, reply) => {
  if (typeof ack === 'function') ack(reply)
}
export const NOT_IN_ROOM = failure('NOT_IN_ROOM', 'You are not in a room.')
export const UNKNOWN_PRODUCER = failure('PRODUCER_NOT_FOUND', 'Unknown producer.')
export const TRANSPORT_NOT_FOUND = failure('TRANSPORT_NOT_FOUND', 'Unknown media transport.')
export const BAD_REQUEST = (message) => failure('INVALID_PAYLOAD', message)

/** Failures of the forwarding end are printed only when KORVEX_MEDIA_DEBUG is set: tests provoke many. */
export function defaultLog(...args) {
  if (process.env.KORVEX_MEDIA_DEBUG) console.error('[media]', ...args)
}

/** A Full Intra Request for one SSRC; werift reads these but does not export a writer for them. */
class FullIntraRequest {
  constructor(senderSsrc, ssrc, sequenceNumber) {
    this.count = FIR_COUNT
    this.senderSsrc = senderSsrc
    this.ssrc = ssrc
    this.sequenceNumber = sequenceNumber & 0xff
  }

  get length() {
    return this.serialize().length / 4 - 1
  }

  serialize() {
    const out = Buffer.alloc(16)
    out.writeUInt32BE(this.senderSsrc >>> 0, 0)
    out.writeUInt32BE(0, 4)
    out.writeUInt32BE(this.ssrc >>> 0, 8)
    out[12] = this.sequenceNumber
    return out
  }
}

/**
 * `memberOf(socket)` → {clientId, roomId} or null: who a request speaks for.
 */
export function createForwarder({ memberOf, log = defaultLog }) {
  /** clientId → {transports: Map<id, MediaTransport>} */
  const sessions = new Map()
  /** producerId → producer (see `startProducer`) */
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

  function dropConsumer(consumer) {
    consumer.producer.consumers.delete(consumer)
    consumer.unSubscribe()
  }

  /** Stops a producer and its consumers; false when it was closed already. Owners announce it themselves. */
  function closeProducer(producer) {
    if (!producers.has(producer.id)) return false
    producers.delete(producer.id)
    producer.stop()
    for (const consumer of [...producer.consumers]) dropConsumer(consumer)
    return true
  }

  function transportClosed(transport) {
    sessions.get(transport.ownerId)?.transports.delete(transport.id)
    for (const producer of [...producers.values()]) {
      if (producer.transport === transport) {
        if (closeProducer(producer)) producer.onLost(producer)
      } else {
        for (const c of [...producer.consumers]) if (c.transport === transport) dropConsumer(c)
      }
    }
  }

  // --- the transport requests every media engine makes -----------------------------------------------------

  function rtpCapabilities(socket, _p, ack) {
    if (!memberOf(socket)) return answer(ack, NOT_IN_ROOM)
    answer(ack, { ok: true, rtpCapabilities: routerRtpCapabilities() })
  }

  async function createTransport(socket, p, ack) {
    const member = memberOf(socket)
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
    const member = memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid connect request.'))
    const transport = ownedTransport(member, p.transportId, 'send') ?? ownedTransport(member, p.transportId, 'recv')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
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

  // --- producers and consumers ------------------------------------------------------------------------------

  /**
   * Registers a producer whose packets arrive on `track` (a promise of the werift track of `slot`) and starts
   * forwarding them. `onLost(producer)` runs when its transport closes under it.
   */
  function startProducer({ member, transport, slot, track, rtp, onLost = () => {} }) {
    const producer = {
      id: randomUUID(),
      kind: rtp.kind,
      clientId: member.clientId,
      roomId: member.roomId,
      transport,
      consumers: new Set(),
      onLost,
      stop: () => {},
      requestKeyFrame: () => {},
    }
    // The browser's header extensions are dropped before forwarding: its mid names its own m-section and would
    // steer each consumer's packets into the wrong receiver; werift writes the consumer's mid itself.
    let stopped = false
    producer.stop = () => {
      stopped = true
      slot.rtp = null
    }
    if (rtp.kind === 'video') {
      let lastRequest = -Infinity
      let firSequence = 0
      producer.requestKeyFrame = (how = PLI_COUNT) => {
        const now = Date.now()
        if (stopped || now - lastRequest < KEYFRAME_INTERVAL_MS) return
        lastRequest = now
        const receiver = slot.transceiver.receiver
        const feedback =
          how === FIR_COUNT
            ? new FullIntraRequest(receiver.rtcpSsrc, rtp.ssrc, ++firSequence)
            : new PictureLossIndication({ senderSsrc: receiver.rtcpSsrc, mediaSsrc: rtp.ssrc })
        receiver.dtlsTransport?.sendRtcp([new RtcpPayloadSpecificFeedback({ feedback })]).catch(() => {})
      }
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
    producers.set(producer.id, producer)
    return producer
  }

  /**
   * A consumer of `producer` for `member` on its receive transport: resolves to the consumer parameters the
   * client needs, or null when the producer or the transport went away meanwhile.
   */
  async function addConsumer({ member, transport, producer }) {
    const { sender, mid, ssrc, cname } = await transport.send(producer.kind)
    if (!producers.has(producer.id) || transport.closed) return null
    const consumer = { clientId: member.clientId, producer, sender, transport, unSubscribe: () => {} }
    if (producer.kind === 'video') {
      const { unSubscribe } = sender.onRtcp.subscribe((packet) => {
        if (packet.type !== RtcpPayloadSpecificFeedback.type) return
        const count = packet.feedback?.count
        if (count === PLI_COUNT || count === FIR_COUNT) producer.requestKeyFrame(count)
      })
      consumer.unSubscribe = unSubscribe
    }
    producer.consumers.add(consumer)
    producer.requestKeyFrame()
    return {
      id: randomUUID(),
      producerId: producer.id,
      kind: producer.kind,
      rtpParameters: consumerRtpParameters({ kind: producer.kind, mid, ssrc, cname }),
    }
  }

  /** Stops feeding `clientId` from `producer` (a viewer sent away); its browser closes its own consumer. */
  function removeConsumersOf(producer, clientId) {
    for (const c of [...producer.consumers]) if (c.clientId === clientId) dropConsumer(c)
  }

  /** The member is gone for good: its producers are lost and its transports end. */
  function forget(clientId) {
    const session = sessions.get(clientId)
    sessions.delete(clientId)
    for (const producer of [...producers.values()]) {
      if (producer.clientId === clientId && closeProducer(producer)) producer.onLost(producer)
    }
    for (const transport of session?.transports.values() ?? []) transport.close()
  }

  function reset() {
    for (const producer of [...producers.values()]) closeProducer(producer)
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
    },
    ownedTransport,
    startProducer,
    closeProducer,
    addConsumer,
    removeConsumersOf,
    producer: (id) => (typeof id === 'string' ? (producers.get(id) ?? null) : null),
    forget,
    reset,
    /** For tests: how many producers and transports are open. */
    counts: () => ({
      producers: producers.size,
      transports: [...sessions.values()].reduce((n, s) => n + s.transports.size, 0),
    }),
  }
}
