// One mediasoup-client transport on the forwarding end: a werift peer connection that is an ICE-lite agent.
//
// werift makes the offer, one m-section per slot; the answer is written in the browser's name (see sdp.mjs).
// A send transport (the browser sends) has receiving slots, one per producer; a receive transport has sending
// slots, one per consumer; a slot carries one kind (audio or video). A transport is born with one free audio
// slot, because werift gathers no candidates for an offer without m-sections and the client needs them at
// once (a camera's transport simply leaves it inactive). Every later producer or consumer adds a slot
// and renegotiates with werift alone: the browser's side is described by mediasoup-client itself, so the two
// sides only have to agree on mids, SSRCs, payload types and extension ids, which this class hands out.
// Slots are never reused: a closed one simply stops carrying packets, so its mid can never reach a new
// consumer while the browser still remembers it.
import { randomBytes, randomUUID } from 'node:crypto'
import { RTCPeerConnection } from 'werift'
import { MEDIA_CODECS, MEDIA_KINDS, MID_EXTENSION_ID, MID_EXTENSION_URI, weriftMediaConfig } from './rtp.mjs'
import { buildBrowserAnswer, fmtpFromParameters, mediaSections, transportParametersFromSdp } from './sdp.mjs'

const ANNOUNCED_ADDRESS = '127.0.0.1'
const GATHERING_LIMIT_MS = 5000

const isUint = (v, max) => Number.isInteger(v) && v >= 0 && v <= max
const CNAME = /^[\w.+/=@-]{1,64}$/

/** Keyframe and loss feedback a producer may ask for; anything else is left out of the answer. */
const FEEDBACK = new Set(['nack', 'nack pli', 'ccm fir'])

/**
 * The producer fields an answer is written from, checked: they end up in SDP text. The kind follows from the
 * codec (Opus audio or VP8 video); anything else is refused with null.
 */
export function readProducerRtp(rtpParameters) {
  const codec = Array.isArray(rtpParameters?.codecs) ? rtpParameters.codecs[0] : null
  const ssrc = Array.isArray(rtpParameters?.encodings) ? rtpParameters.encodings[0]?.ssrc : undefined
  const mimeType = typeof codec?.mimeType === 'string' ? codec.mimeType.toLowerCase() : ''
  const kind = MEDIA_KINDS.find((k) => MEDIA_CODECS[k].mimeType.toLowerCase() === mimeType)
  if (!kind) return null
  if (!isUint(codec.payloadType, 127) || !isUint(ssrc, 0xffffffff)) return null
  const mid = (rtpParameters.headerExtensions ?? []).find(
    (e) => e?.uri === MID_EXTENSION_URI && isUint(e.id, 14) && e.id > 0,
  )
  const cname = rtpParameters.rtcp?.cname
  return {
    kind,
    payloadType: codec.payloadType,
    fmtp: fmtpFromParameters(codec.parameters) || MEDIA_CODECS[kind].fmtp,
    rtcpFeedback: (codec.rtcpFeedback ?? [])
      .filter((fb) => typeof fb?.type === 'string' && FEEDBACK.has(fb.parameter ? `${fb.type} ${fb.parameter}` : fb.type))
      .map((fb) => (fb.parameter ? { type: fb.type, parameter: fb.parameter } : { type: fb.type })),
    ssrc,
    // The browser stamps its packets with this id; werift must read it under the same number.
    extensions: mid ? [{ id: mid.id, uri: MID_EXTENSION_URI }] : [],
    cname: typeof cname === 'string' && CNAME.test(cname) ? cname : 'korvex',
  }
}

/** An answer section of `kind` before the slot's own fields: the router's codec and the mid extension. */
function baseSection(kind, mid) {
  const c = MEDIA_CODECS[kind]
  return {
    mid,
    kind,
    payloadType: c.payloadType,
    codecName: c.codecName,
    clockRate: c.clockRate,
    channels: c.channels,
    fmtp: c.fmtp,
    rtcpFeedback: c.rtcpFeedback.map(({ type, parameter }) => (parameter ? { type, parameter } : { type })),
    extensions: [{ id: MID_EXTENSION_ID, uri: MID_EXTENSION_URI }],
  }
}

export class MediaTransport {
  /** Creates a transport and waits until its parameters (candidates included) are known. */
  static async open({ direction, ownerId, onClosed = () => {} }) {
    const transport = new MediaTransport(direction, ownerId, onClosed)
    try {
      await transport.start()
    } catch (error) {
      transport.close()
      throw error
    }
    return transport
  }

  constructor(direction, ownerId, onClosed) {
    this.id = randomUUID()
    this.direction = direction
    this.ownerId = ownerId
    this.onClosed = onClosed
    this.closed = false
    this.remoteDtls = null
    this.iceUfrag = randomBytes(6).toString('hex')
    this.icePwd = randomBytes(16).toString('hex')
    /** In offer order: {transceiver, used, rtp (what the browser sends on it, send transports only)} */
    this.slots = []
    this.queue = Promise.resolve()
    this.pc = new RTCPeerConnection({
      ...weriftMediaConfig(),
      iceLite: true,
      iceUseIpv4: true,
      iceUseIpv6: false,
      iceUseTcp: false,
      // werift skips loopback when gathering; only this candidate is announced (see sdp.mjs).
      iceAdditionalHostAddresses: [ANNOUNCED_ADDRESS],
      bundlePolicy: 'max-bundle',
    })
    this.pc.connectionStateChange.subscribe((state) => {
      if (state === 'failed' || state === 'closed') this.close()
    })
  }

  async start() {
    this.addSlot()
    await this.pc.setLocalDescription(await this.pc.createOffer())
    await this.gathered()
    const described = transportParametersFromSdp(this.pc.localDescription.sdp, { address: ANNOUNCED_ADDRESS })
    this.parameters = { id: this.id, ...described }
  }

  gathered() {
    if (this.pc.iceGatheringState === 'complete') return Promise.resolve()
    return new Promise((resolve) => {
      const timer = setTimeout(done, GATHERING_LIMIT_MS)
      const { unSubscribe } = this.pc.iceGatheringStateChange.subscribe((state) => {
        if (state === 'complete') done()
      })
      function done() {
        clearTimeout(timer)
        unSubscribe()
        resolve()
      }
    })
  }

  /**
   * Resolves once ICE and DTLS are up. werift starts DTLS after every remote description that finds ICE not yet
   * connected, and a second start of the same DTLS transport fails the connection; so a renegotiation waits
   * for the connection the first answer started.
   */
  connected() {
    const settled = () => ['connected', 'failed', 'closed'].includes(this.pc.connectionState)
    if (settled()) return this.closed ? Promise.reject(new Error('transport closed')) : Promise.resolve()
    return new Promise((resolve, reject) => {
      const { unSubscribe } = this.pc.connectionStateChange.subscribe(() => {
        if (!settled()) return
        unSubscribe()
        if (this.pc.connectionState === 'connected') resolve()
        else reject(new Error('transport closed'))
      })
    })
  }

  addSlot(kind = 'audio') {
    const direction = this.direction === 'send' ? 'recvonly' : 'sendonly'
    const transceiver = this.pc.addTransceiver(kind, { direction })
    const slot = { kind, transceiver, used: false, rtp: null }
    this.slots.push(slot)
    return slot
  }

  /** A free slot of `kind`, or a new one (which needs a fresh werift offer). */
  takeSlot(kind) {
    const free = this.slots.find((s) => !s.used && s.kind === kind)
    if (free) {
      free.used = true
      return { slot: free, added: false }
    }
    const slot = this.addSlot(kind)
    slot.used = true
    return { slot, added: true }
  }

  /** Runs negotiation steps one at a time: werift's offer/answer state must not interleave. */
  serial(step) {
    const run = this.queue.then(step)
    this.queue = run.catch(() => {})
    return run
  }

  /**
   * Brings werift up to date: a fresh offer when slots were added or an answer is to be given again (an answer
   * needs an offer outstanding), then the browser's answer to it, once DTLS is known.
   */
  async negotiate({ offer }) {
    if (this.closed) throw new Error('transport closed')
    const answering = this.remoteDtls !== null
    if (answering && this.pc.signalingState === 'stable') await this.connected()
    if (offer || (answering && this.pc.signalingState === 'stable')) {
      await this.pc.setLocalDescription(await this.pc.createOffer())
    }
    if (!answering) return
    const bySdpMid = new Map(this.slots.map((s) => [s.transceiver.mid, s]))
    const sections = mediaSections(this.pc.localDescription.sdp).map(({ kind, mid }) => {
      const slot = bySdpMid.get(mid)
      const base = baseSection(kind, mid)
      if (!slot || !slot.used) return { ...base, direction: 'inactive' }
      if (this.direction === 'recv') return { ...base, direction: 'recvonly' }
      if (!slot.rtp) return { ...base, direction: 'inactive' }
      return { ...base, ...slot.rtp, direction: 'sendonly' }
    })
    const sdp = buildBrowserAnswer({
      dtlsParameters: this.remoteDtls,
      iceUfrag: this.iceUfrag,
      icePwd: this.icePwd,
      sections,
    })
    await this.pc.setRemoteDescription({ type: 'answer', sdp })
  }

  /** The client's DTLS parameters arrived: the first answer can be written. Only once. */
  connect(dtlsParameters) {
    return this.serial(async () => {
      if (this.remoteDtls) throw new Error('transport already connected')
      this.remoteDtls = dtlsParameters
      try {
        await this.negotiate({ offer: false })
      } catch (error) {
        this.remoteDtls = null
        throw error
      }
    })
  }

  /**
   * Takes in a browser producer (`rtp` from readProducerRtp); resolves to the werift track its packets
   * arrive on. The track is listened to before werift learns the SSRC, or its first event would be missed.
   */
  receive(rtp) {
    return this.serial(async () => {
      const { slot, added } = this.takeSlot(rtp.kind)
      slot.rtp = rtp
      const track = new Promise((resolve) => {
        const { unSubscribe } = slot.transceiver.onTrack.subscribe((t) => {
          unSubscribe()
          resolve(t)
        })
      })
      try {
        await this.negotiate({ offer: added })
      } catch (error) {
        slot.rtp = null
        throw error
      }
      return { slot, track }
    })
  }

  /** A sending slot of `kind` for one consumer; resolves to its werift sender and the mid it was given. */
  send(kind = 'audio') {
    return this.serial(async () => {
      const { slot, added } = this.takeSlot(kind)
      await this.negotiate({ offer: added })
      const { sender, mid } = slot.transceiver
      return { slot, sender, mid, ssrc: sender.ssrc, cname: this.pc.cname }
    })
  }

  close() {
    if (this.closed) return
    this.closed = true
    this.pc.close().catch(() => {})
    this.onClosed(this)
  }
}
