// What the forwarding end offers and accepts on the wire: Opus audio and VP8 video, each with the mid header
// extension. The same numbers go to three places that must agree: the router capabilities a client loads its
// device with, the werift peer connections that carry the media, and the consumer parameters handed back to
// the client. mediasoup-client only accepts a consumer whose payload type it finds among the router
// capabilities, and werift sends with the payload type and extension id it negotiated, so all three read
// these constants.
import { RTCRtpCodecParameters, RTCRtpHeaderExtensionParameters } from 'werift'

/** Chromium's own payload types for Opus and VP8; using them keeps the browser's and the router's numbering equal. */
export const OPUS_PAYLOAD_TYPE = 111
export const VP8_PAYLOAD_TYPE = 96
export const OPUS_FMTP = 'minptime=10;useinbandfec=1'
export const MID_EXTENSION_URI = 'urn:ietf:params:rtp-hdrext:sdes:mid'
export const MID_EXTENSION_ID = 1

/**
 * Each kind's one codec, in the terms every place above needs. Video asks for keyframes by PLI and FIR, which
 * the forwarding end passes from each viewer to the camera; there is no retransmission stream (RTX) and no
 * congestion feedback, so a camera sends at the bitrates its producer was given.
 */
export const MEDIA_CODECS = Object.freeze({
  audio: Object.freeze({
    mimeType: 'audio/opus',
    codecName: 'opus',
    payloadType: OPUS_PAYLOAD_TYPE,
    clockRate: 48000,
    channels: 2,
    fmtp: OPUS_FMTP,
    parameters: Object.freeze({ minptime: 10, useinbandfec: 1 }),
    rtcpFeedback: Object.freeze([{ type: 'nack', parameter: '' }]),
  }),
  video: Object.freeze({
    mimeType: 'video/VP8',
    codecName: 'VP8',
    payloadType: VP8_PAYLOAD_TYPE,
    clockRate: 90000,
    channels: undefined,
    fmtp: '',
    parameters: Object.freeze({}),
    rtcpFeedback: Object.freeze([
      { type: 'nack', parameter: '' },
      { type: 'nack', parameter: 'pli' },
      { type: 'ccm', parameter: 'fir' },
    ]),
  }),
})

export const MEDIA_KINDS = Object.freeze(Object.keys(MEDIA_CODECS))

/** The router capabilities a client's device is loaded with (`voice:rtp-capabilities`). */
export function routerRtpCapabilities() {
  return {
    codecs: MEDIA_KINDS.map((kind) => {
      const c = MEDIA_CODECS[kind]
      return {
        kind,
        mimeType: c.mimeType,
        preferredPayloadType: c.payloadType,
        clockRate: c.clockRate,
        ...(c.channels ? { channels: c.channels } : {}),
        parameters: { ...c.parameters },
        rtcpFeedback: c.rtcpFeedback.map((fb) => ({ ...fb })),
      }
    }),
    headerExtensions: MEDIA_KINDS.map((kind) => ({
      kind,
      uri: MID_EXTENSION_URI,
      preferredId: MID_EXTENSION_ID,
      preferredEncrypt: false,
      direction: 'sendrecv',
    })),
  }
}

/** The codecs and extensions each werift peer connection is built with. */
export function weriftMediaConfig() {
  const codec = (kind) => {
    const c = MEDIA_CODECS[kind]
    return new RTCRtpCodecParameters({
      mimeType: c.mimeType,
      clockRate: c.clockRate,
      ...(c.channels ? { channels: c.channels } : {}),
      payloadType: c.payloadType,
      ...(c.fmtp ? { parameters: c.fmtp } : {}),
      rtcpFeedback: c.rtcpFeedback.map(({ type, parameter }) => (parameter ? { type, parameter } : { type })),
    })
  }
  const mid = () => [new RTCRtpHeaderExtensionParameters({ id: MID_EXTENSION_ID, uri: MID_EXTENSION_URI })]
  return {
    codecs: { audio: [codec('audio')], video: [codec('video')] },
    headerExtensions: { audio: mid(), video: mid() },
  }
}

/** RTP parameters of a consumer fed by a werift sender, in mediasoup-client's form. */
export function consumerRtpParameters({ kind = 'audio', mid, ssrc, cname }) {
  const c = MEDIA_CODECS[kind]
  return {
    mid,
    codecs: [
      {
        mimeType: c.mimeType,
        payloadType: c.payloadType,
        clockRate: c.clockRate,
        ...(c.channels ? { channels: c.channels } : {}),
        parameters: { ...c.parameters },
        rtcpFeedback: c.rtcpFeedback.map((fb) => ({ ...fb })),
      },
    ],
    headerExtensions: [{ uri: MID_EXTENSION_URI, id: MID_EXTENSION_ID, encrypt: false, parameters: {} }],
    encodings: [{ ssrc }],
    rtcp: { cname, reducedSize: true, mux: true },
  }
}

/** Whether a client's receive capabilities can take what this end sends of `kind`. */
export function canReceive(rtpCapabilities, kind) {
  const wanted = MEDIA_CODECS[kind]?.mimeType.toLowerCase()
  const codecs = rtpCapabilities?.codecs
  return (
    !!wanted &&
    Array.isArray(codecs) &&
    codecs.some((c) => typeof c?.mimeType === 'string' && c.mimeType.toLowerCase() === wanted)
  )
}
