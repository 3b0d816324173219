// Room voice on the forwarding end: the `voice:*` media requests, the producers of the speakers and the
// consumers of every listener, with the microphone floor deciding who may send.
//
// A member's transports live as long as the member does (a dropped connection keeps them for the rejoin; the
// member's removal ends them), so the client's media survives a short break in signalling. A producer lives
// only while its member holds the floor: the floor's producer map (`speakerProducerIds`) is written when a
// speaker produces, and every floor change closes the producers of those who left it and tells the room
// (`voice:producer-closed`). Packets of a producer are forwarded as they come to each of its consumers.
import { readProducerRtp } from './transport.mjs'
import { canReceive } from './rtp.mjs'
import {
  answer,
  BAD_REQUEST,
  createForwarder,
  defaultLog,
  failure,
  NOT_IN_ROOM,
  TRANSPORT_NOT_FOUND,
  UNKNOWN_PRODUCER,
} from './forwarder.mjs'

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const NOT_SPEAKER = failure('NOT_SPEAKER', 'You do not hold the microphone.')

/**
 * `room` is what the realtime side lends: memberOf(socket) → {clientId, roomId} or null; floorOf(roomId) →
 * the room's MicFloor (`speakers`, `producerIds`); publishFloor(roomId) sends the floor to the room;
 * emitToRoom(roomId, event, payload). The transports are the forwarder's, shared with the webcams.
 */
export function createVoiceMedia(room, { log = defaultLog, forwarder = createForwarder({ memberOf: room.memberOf, log }) } = {}) {
  /** The voice producers (the forwarder's records) by id. */
  const producers = new Map()

  /** Forgets a voice producer and tells the room; true when the floor's producer map changed. */
  function closeProducer(producer, { announce }) {
    if (!producers.has(producer.id)) return false
    producers.delete(producer.id)
    forwarder.closeProducer(producer)
    const floor = room.floorOf(producer.roomId)
    let floorChanged = false
    if (floor.producerIds[producer.clientId] === producer.id) {
      delete floor.producerIds[producer.clientId]
      floorChanged = true
    }
    if (announce) room.emitToRoom(producer.roomId, 'voice:producer-closed', { producerId: producer.id })
    return floorChanged
  }

  /** Its transport closed under it (or its member is gone). */
  function lost(producer) {
    if (closeProducer(producer, { announce: true })) room.publishFloor(producer.roomId)
  }

  // --- requests ------------------------------------------------------------------------------------------

  async function produce(socket, p, ack) {
    const member = room.memberOf(socket)
    if (!member) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid produce request.'))
    if (p.kind !== 'audio') return answer(ack, BAD_REQUEST('Room voice carries audio only.'))
    const transport = forwarder.ownedTransport(member, p.transportId, 'send')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const rtp = readProducerRtp(p.rtpParameters)
    if (!rtp || rtp.kind !== 'audio') return answer(ack, BAD_REQUEST('rtpParameters must describe one Opus stream.'))
    if (!room.floorOf(member.roomId).speakers.includes(member.clientId)) return answer(ack, NOT_SPEAKER)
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
      return answer(ack, NOT_SPEAKER)
    }
    const producer = forwarder.startProducer({ member, transport, slot, track, rtp, onLost: lost })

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
    const transport = forwarder.ownedTransport(member, p.transportId, 'recv')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const producer = typeof p.producerId === 'string' ? producers.get(p.producerId) : null
    if (!producer || producer.roomId !== member.roomId) return answer(ack, UNKNOWN_PRODUCER)
    if (!canReceive(p.rtpCapabilities, 'audio')) {
      return answer(ack, failure('CANNOT_CONSUME', 'The device cannot receive Opus.'))
    }
    try {
      const params = await forwarder.addConsumer({ member, transport, producer })
      answer(ack, params ? { ok: true, params } : UNKNOWN_PRODUCER)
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
    for (const producer of [...producers.values()]) {
      if (producer.clientId === clientId) closeProducer(producer, { announce: true })
    }
    forwarder.forget(clientId)
  }

  function reset() {
    for (const producer of [...producers.values()]) closeProducer(producer, { announce: false })
    forwarder.reset()
  }

  return {
    handlers: {
      ...forwarder.handlers,
      'voice:produce': produce,
      'voice:consume': consume,
    },
    floorChanged,
    forget,
    reset,
    forwarder,
    /** For tests: how many producers and transports are open. */
    counts: forwarder.counts,
  }
}
