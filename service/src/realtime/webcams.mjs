// Webcams (and screens, which travel the same way) in the rooms: who may publish, who may watch, and the
// video on the forwarding end. A member first reserves a publication (webcam:publish) with a policy, then
// produces its camera over one of its transports; other members ask to watch, and the publication's policy
// decides at once ("accept", "reject") or puts the request to the publisher ("ask"). Only an accepted viewer
// gets a consumer: the policy is enforced here, never by the watching page.
//
// A publication ends with webcam:unpublish or when its member leaves the room: the room hears webcam:stopped,
// every viewer and every waiting requester webcam:producer-closed. An unpublish starts a cooldown before the
// same member may publish again. A viewer removed by the publisher (webcam:kick-viewer) cannot ask again for
// as long as that publication lasts.
import { readProducerRtp } from '../media/transport.mjs'
import { canReceive } from '../media/rtp.mjs'
import { answer, BAD_REQUEST, failure, NOT_IN_ROOM, TRANSPORT_NOT_FOUND, UNKNOWN_PRODUCER } from '../media/forwarder.mjs'
import { whoCanAllows } from './settings.mjs'

/**
 * A little shorter than the clients' own 3 seconds: theirs starts when they send the unpublish, this one when
 * it arrives, and a client that waited out its own cooldown must not be refused for the network's delay.
 */
export const WEBCAM_COOLDOWN_MS = 2900
const POLICIES = ['ask', 'accept', 'reject']

const isObject = (v) => typeof v === 'object' && v !== null && !Array.isArray(v)
const idIn = (p, key) => (isObject(p) && typeof p[key] === 'string' && p[key] !== '' ? p[key] : null)

const NOT_PUBLISHING = failure('WEBCAM_NOT_PUBLISHING', 'You are not broadcasting.')

/**
 * What the hub lends: `db()` the stand-in's data (rooms and pause flags, read live); `memberOf(socket)` and
 * `memberById(clientId)` → {clientId, roomId, rank, socket (null while reconnecting), user}; `emitToRoom`;
 * `forwarder` (the media transports, shared with room voice); `now`.
 */
export function createWebcams({ db, memberOf, memberById, emitToRoom, forwarder, now = Date.now, cooldownMs = WEBCAM_COOLDOWN_MS, log = () => {} }) {
  /** publisher clientId → {clientId, roomId, policy, producer, viewers: Map<id, name>, requests: Map, kicked: Set} */
  const publications = new Map()
  /** clientId → time before which it may not publish again */
  const cooldowns = new Map()
  let requestSeq = 0

  const tell = (clientId, event, payload) => memberById(clientId)?.socket?.emit(event, payload)
  const nameOf = (member) => member.user?.username ?? ''

  function pausedFlag() {
    const flags = db().pauseFlags ?? []
    const paused = (key) => flags.find((f) => f.setting_key === key && f.is_paused === true)
    const flag = paused('maintenance_mode') ?? paused('webcam')
    return flag ? flag.message || 'Webcam service is paused.' : null
  }

  function publishRefusal(member) {
    const pausedMessage = pausedFlag()
    if (pausedMessage) return { ok: false, error: { code: 'SERVICE_PAUSED', message: pausedMessage, paused: true } }
    const room = (db().rooms ?? []).find((r) => r.id === member.roomId)
    const who = room?.settings?.webcam?.whoCanPublish ?? 'all'
    if (!whoCanAllows(who, member.rank)) return failure('WEBCAM_FORBIDDEN', 'You cannot broadcast in this room.')
    if (member.user?.mutes?.webcam) return failure('WEBCAM_MUTED', 'You are muted from webcam.')
    const left = (cooldowns.get(member.clientId) ?? 0) - now()
    if (left > 0) {
      return { ok: false, error: { code: 'WEBCAM_COOLDOWN', message: 'Please wait before broadcasting again.', cooldownMs: left } }
    }
    return null
  }

  /** The publication of `publisherClientId` that `member` may watch: another member's, in the same room. */
  function publicationFor(member, publisherClientId) {
    const pub = publisherClientId ? publications.get(publisherClientId) : null
    return pub && pub.roomId === member.roomId && pub.clientId !== member.clientId ? pub : null
  }

  function addViewer(pub, viewer) {
    pub.viewers.set(viewer.clientId, nameOf(viewer))
    tell(viewer.clientId, 'webcam:view-accepted', { publisherClientId: pub.clientId, producerId: pub.producer?.id ?? null })
    tell(pub.clientId, 'webcam:viewer-joined', { viewerClientId: viewer.clientId, viewerUsername: nameOf(viewer) })
  }

  /** Settles a waiting request (accepted or not); the publisher's list loses it either way. */
  function settle(pub, request, accepted, { tellPublisher }) {
    pub.requests.delete(request.requestId)
    if (tellPublisher) {
      tell(pub.clientId, 'webcam:view-request-incoming', {
        requestId: request.requestId,
        viewerClientId: request.viewerClientId,
        cancelled: true,
      })
    }
    const viewer = memberById(request.viewerClientId)
    if (accepted && viewer && viewer.roomId === pub.roomId) addViewer(pub, viewer)
    else tell(request.viewerClientId, 'webcam:view-rejected', { publisherClientId: pub.clientId })
  }

  function endPublication(pub, { cooldown }) {
    if (publications.get(pub.clientId) !== pub) return
    publications.delete(pub.clientId)
    if (cooldown) cooldowns.set(pub.clientId, now() + cooldownMs)
    const producerId = pub.producer?.id ?? null
    if (pub.producer) forwarder.closeProducer(pub.producer)
    pub.producer = null
    emitToRoom(pub.roomId, 'webcam:stopped', { publisherClientId: pub.clientId })
    const told = new Set([...pub.viewers.keys(), ...[...pub.requests.values()].map((r) => r.viewerClientId)])
    for (const clientId of told) tell(clientId, 'webcam:producer-closed', { producerId, publisherClientId: pub.clientId })
  }

  // --- the publisher -----------------------------------------------------------------------------------------

  function publish(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    const policy = POLICIES.includes(p?.policy) ? p.policy : 'ask'
    const current = publications.get(m.clientId)
    if (current) {
      current.policy = policy
      return answer(ack, { ok: true })
    }
    const refusal = publishRefusal(m)
    if (refusal) return answer(ack, refusal)
    publications.set(m.clientId, {
      clientId: m.clientId,
      roomId: m.roomId,
      policy,
      producer: null,
      viewers: new Map(),
      requests: new Map(),
      kicked: new Set(),
    })
    answer(ack, { ok: true })
  }

  async function produce(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid produce request.'))
    const pub = publications.get(m.clientId)
    if (!pub) return answer(ack, NOT_PUBLISHING)
    if (p.kind !== 'video') return answer(ack, BAD_REQUEST('Webcams carry video only.'))
    const transport = forwarder.ownedTransport(m, p.transportId, 'send')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const rtp = readProducerRtp(p.rtpParameters)
    if (rtp?.kind !== 'video') return answer(ack, BAD_REQUEST('rtpParameters must describe one VP8 stream.'))
    let slot, track
    try {
      ;({ slot, track } = await transport.receive(rtp))
    } catch (error) {
      log('webcam produce failed', error)
      return answer(ack, failure('MEDIA_FAILED', 'The producer could not be created.'))
    }
    // The publication may have ended while werift negotiated.
    if (transport.closed || publications.get(m.clientId) !== pub) {
      slot.rtp = null
      return answer(ack, NOT_PUBLISHING)
    }
    const producer = forwarder.startProducer({ member: m, transport, slot, track, rtp, onLost: lost })
    const replaced = pub.producer
    pub.producer = producer
    if (replaced) {
      forwarder.closeProducer(replaced)
      for (const clientId of pub.viewers.keys()) {
        tell(clientId, 'webcam:producer-closed', { producerId: replaced.id, publisherClientId: pub.clientId })
      }
    }
    answer(ack, { ok: true, producerId: producer.id })
    emitToRoom(pub.roomId, 'webcam:started', { publisherClientId: pub.clientId, producerId: producer.id })
    // Viewers let in before the camera produced (or watching the one it replaced) take the new producer.
    for (const clientId of pub.viewers.keys()) {
      tell(clientId, 'webcam:view-accepted', { publisherClientId: pub.clientId, producerId: producer.id })
    }
  }

  /** The producer's transport closed under it: the publication stays reserved, its viewers lose the picture. */
  function lost(producer) {
    const pub = publications.get(producer.clientId)
    if (!pub || pub.producer !== producer) return
    pub.producer = null
    for (const clientId of pub.viewers.keys()) {
      tell(clientId, 'webcam:producer-closed', { producerId: producer.id, publisherClientId: pub.clientId })
    }
  }

  function unpublish(socket) {
    const m = memberOf(socket)
    const pub = m ? publications.get(m.clientId) : null
    if (pub) endPublication(pub, { cooldown: true })
  }

  function policyUpdate(socket, p) {
    const m = memberOf(socket)
    const pub = m ? publications.get(m.clientId) : null
    if (!pub || !POLICIES.includes(p?.policy)) return
    pub.policy = p.policy
    if (pub.policy === 'ask') return
    for (const request of [...pub.requests.values()]) settle(pub, request, pub.policy === 'accept', { tellPublisher: true })
  }

  function respond(socket, p) {
    const m = memberOf(socket)
    const pub = m ? publications.get(m.clientId) : null
    const request = pub ? pub.requests.get(idIn(p, 'requestId')) : null
    if (request) settle(pub, request, p.accepted === true, { tellPublisher: false })
  }

  function kickViewer(socket, p) {
    const m = memberOf(socket)
    const pub = m ? publications.get(m.clientId) : null
    const viewerClientId = idIn(p, 'viewerClientId')
    if (!pub || !viewerClientId || !pub.viewers.has(viewerClientId)) return
    pub.viewers.delete(viewerClientId)
    pub.kicked.add(viewerClientId)
    if (pub.producer) forwarder.removeConsumersOf(pub.producer, viewerClientId)
    tell(viewerClientId, 'webcam:view-kicked', { publisherClientId: pub.clientId })
  }

  // --- the viewer ----------------------------------------------------------------------------------------------

  function viewRequest(socket, p) {
    const m = memberOf(socket)
    const publisherClientId = idIn(p, 'publisherClientId')
    if (!m || !publisherClientId || publisherClientId === m.clientId) return
    const pub = publicationFor(m, publisherClientId)
    if (!pub) {
      // Nothing to watch (any more): the asking window shows the broadcast as ended.
      tell(m.clientId, 'webcam:producer-closed', { producerId: null, publisherClientId })
      return
    }
    if (pub.viewers.has(m.clientId)) {
      tell(m.clientId, 'webcam:view-accepted', { publisherClientId, producerId: pub.producer?.id ?? null })
      return
    }
    if (pub.kicked.has(m.clientId) || pub.policy === 'reject') {
      tell(m.clientId, 'webcam:view-rejected', { publisherClientId })
      return
    }
    if (pub.policy === 'accept') {
      addViewer(pub, m)
      return
    }
    const waiting = [...pub.requests.values()].find((r) => r.viewerClientId === m.clientId)
    if (!waiting) {
      const request = { requestId: `wr-${++requestSeq}`, viewerClientId: m.clientId }
      pub.requests.set(request.requestId, request)
      tell(pub.clientId, 'webcam:view-request-incoming', { ...request, viewerUsername: nameOf(m), cancelled: false })
    }
    tell(m.clientId, 'webcam:view-waiting', { publisherClientId })
  }

  /** `clientId` no longer watches or waits for `pub`; the publisher hears of it. */
  function leaveAudience(pub, clientId) {
    for (const request of [...pub.requests.values()]) {
      if (request.viewerClientId !== clientId) continue
      pub.requests.delete(request.requestId)
      tell(pub.clientId, 'webcam:view-request-incoming', { requestId: request.requestId, viewerClientId: clientId, cancelled: true })
    }
    if (pub.viewers.delete(clientId)) {
      if (pub.producer) forwarder.removeConsumersOf(pub.producer, clientId)
      tell(pub.clientId, 'webcam:viewer-left', { viewerClientId: clientId })
    }
  }

  function viewStop(socket, p) {
    const m = memberOf(socket)
    const pub = m ? publicationFor(m, idIn(p, 'publisherClientId')) : null
    if (pub) leaveAudience(pub, m.clientId)
  }

  async function consume(socket, p, ack) {
    const m = memberOf(socket)
    if (!m) return answer(ack, NOT_IN_ROOM)
    if (!isObject(p)) return answer(ack, BAD_REQUEST('Invalid consume request.'))
    const transport = forwarder.ownedTransport(m, p.transportId, 'recv')
    if (!transport) return answer(ack, TRANSPORT_NOT_FOUND)
    const producer = forwarder.producer(p.producerId)
    const pub = producer ? publicationFor(m, producer.clientId) : null
    if (!pub || pub.producer !== producer) return answer(ack, UNKNOWN_PRODUCER)
    const accepted = () => pub.viewers.has(m.clientId) && publications.get(pub.clientId) === pub
    if (!accepted()) return answer(ack, failure('WEBCAM_NOT_ACCEPTED', 'The publisher has not let you watch.'))
    if (!canReceive(p.rtpCapabilities, 'video')) {
      return answer(ack, failure('CANNOT_CONSUME', 'The device cannot receive VP8.'))
    }
    try {
      const params = await forwarder.addConsumer({ member: m, transport, producer })
      if (params && !accepted()) {
        // Sent away (or the publication ended) while the consumer was set up.
        forwarder.removeConsumersOf(producer, m.clientId)
        return answer(ack, failure('WEBCAM_NOT_ACCEPTED', 'The publisher has not let you watch.'))
      }
      answer(ack, params ? { ok: true, params } : UNKNOWN_PRODUCER)
    } catch (error) {
      log('webcam consume failed', error)
      answer(ack, failure('MEDIA_FAILED', 'The consumer could not be created.'))
    }
  }

  // --- what the hub tells ----------------------------------------------------------------------------------

  /** The member left the room for good: its publication ends, and it leaves every audience it was in. */
  function memberGone(member) {
    const own = publications.get(member.clientId)
    if (own) endPublication(own, { cooldown: false })
    for (const pub of publications.values()) leaveAudience(pub, member.clientId)
  }

  /** The room's publishers that produce, for the room snapshot. */
  function publishersOf(roomId) {
    return [...publications.values()]
      .filter((pub) => pub.roomId === roomId && pub.producer)
      .map((pub) => ({ clientId: pub.clientId, producerId: pub.producer.id }))
  }

  function reset() {
    for (const pub of publications.values()) if (pub.producer) forwarder.closeProducer(pub.producer)
    publications.clear()
    cooldowns.clear()
  }

  return {
    handlers: {
      'webcam:publish': publish,
      'webcam:produce': produce,
      'webcam:consume': consume,
      'webcam:unpublish': unpublish,
      'webcam:policy-update': policyUpdate,
      'webcam:view-request': viewRequest,
      'webcam:view-request-response': respond,
      'webcam:view-stop': viewStop,
      'webcam:kick-viewer': kickViewer,
    },
    memberGone,
    publishersOf,
    reset,
  }
}
