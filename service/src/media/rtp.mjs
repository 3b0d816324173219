// What the forwarding end offers and accepts on the wire: Opus audio with the mid header extension. The same
// numbers go to three places that must agree: the router capabilities a client loads its device with, the
// werift peer connections that carry the media, and the consumer parameters handed back to the client.
// mediasoup-client only accepts a consumer whose payload type it finds among the router capabilities, and
// werift sends with the payload type and extension id it negotiated, so all three read these constants.
import { RTCRtpCodecParameters, RTCRtpHeaderExtensionParameters } from 'werift'

/** Chromium's own payload type for Opus; using it keeps the browser's and the router's numbering equal. */
export const OPUS_PAYLOAD_TYPE = 111
export const OPUS_FMTP = 'minptime=10;useinbandfec=1'
export const MID_EXTENSION_URI = 'urn:ietf:params:rtp-hdrext:sdes:mid'
export const MID_EXTENSION_ID = 1

/** The router capabilities a client's device is loaded with (`voice:rtp-capabilities`). */
export function routerRtpCapabilities() {
  return {
    codecs: [
      {
        kind: 'audio',
        mimeType: 'audio/opus',
        preferredPayloadType: OPUS_PAYLOAD_TYPE,
        clockRate: 48000,
        channels: 2,
        parameters: { minptime: 10, useinbandfec: 1 },
        rtcpFeedback: [{ type: 'nack', parameter: '' }],
      },
    ],
    headerExtensions: [
      {
        kind: 'audio',
        uri: MID_EXTENSION_URI,
        preferredId: MID_EXTENSION_ID,
        preferredEncrypt: false,
        direction: 'sendrecv',
      },
    ],
  }
}

/** The codecs and extensions each werift peer connection is built with. */
export function weriftMediaConfig() {
  return {
    codecs: {
      audio: [
        new RTCRtpCodecParameters({
          mimeType: 'audio/opus',
          clockRate: 48000,
          channels: 2,
          payloadType: OPUS_PAYLOAD_TYPE,
          parameters: OPUS_FMTP,
          rtcpFeedback: [{ type: 'nack' }],
        }),
      ],
      video: [],
    },
    headerExtensions: {
      audio: [new RTCRtpHeaderExtensionParameters({ id: MID_EXTENSION_ID, uri: MID_EXTENSION_URI })],
      video: [],
    },
  }
}

/** RTP parameters of a consumer fed by a werift sender, in mediasoup-client's form. */
export function consumerRtpParameters({ mid, ssrc, cname }) {
  return {
    mid,
    codecs: [
      {
        mimeType: 'audio/opus',
        payloadType: OPUS_PAYLOAD_TYPE,
        clockRate: 48000,
        channels: 2,
        parameters: { minptime: 10, useinbandfec: 1 },
        rtcpFeedback: [{ type: 'nack', parameter: '' }],
      },
    ],
    headerExtensions: [{ uri: MID_EXTENSION_URI, id: MID_EXTENSION_ID, encrypt: false, parameters: {} }],
    encodings: [{ ssrc }],
    rtcp: { cname, reducedSize: true, mux: true },
  }
}

/** Whether a client's receive capabilities can take what this end sends (Opus). */
export function canReceiveOpus(rtpCapabilities) {
  const codecs = rtpCapabilities?.codecs
  return (
    Array.isArray(codecs) &&
    codecs.some((c) => typeof c?.mimeType === 'string' && c.mimeType.toLowerCase() === 'audio/opus')
  )
}
