// How a published camera or screen is encoded. A camera is sent as a moderate single layer; a screen keeps
// its full resolution and its frame rate and wins bandwidth over everything else, because text that turns to
// mush or a pointer that stutters is what people notice in a shared screen.
import type { types } from 'mediasoup-client'

export type PublishKind = 'camera' | 'screen'

export const CAMERA_MAX_BITRATE = 800_000
export const SCREEN_MAX_BITRATE = 1_500_000
export const SCREEN_MAX_FRAMERATE = 12

export interface PublishEncoding {
  encodings: types.RtpEncodingParameters[]
  codecOptions: types.ProducerCodecOptions
  appData: { screen: boolean }
}

/** The producer's encoding and codec options (kbit/s) for a camera or a screen. */
export function publishEncoding(kind: PublishKind): PublishEncoding {
  if (kind === 'screen') {
    return {
      encodings: [{ maxBitrate: SCREEN_MAX_BITRATE, scaleResolutionDownBy: 1, networkPriority: 'high' }],
      codecOptions: { videoGoogleStartBitrate: 800, videoGoogleMaxBitrate: 1500, videoGoogleMinBitrate: 400 },
      appData: { screen: true },
    }
  }
  return {
    encodings: [{ maxBitrate: CAMERA_MAX_BITRATE }],
    codecOptions: { videoGoogleStartBitrate: 600 },
    appData: { screen: false },
  }
}

type SendParameters = RTCRtpSendParameters & { degradationPreference?: RTCDegradationPreference }
type SendEncoding = RTCRtpEncodingParameters & { priority?: RTCPriorityType; networkPriority?: RTCPriorityType }

/**
 * A screen sender's parameters once tuned: keep the frame rate when bandwidth runs short, high priority, at
 * most 12 frames a second. Null when they have no encoding to tune (nothing is written back then).
 */
export function tunedScreenParameters(parameters: RTCRtpSendParameters): RTCRtpSendParameters | null {
  const [first, ...rest] = (parameters.encodings ?? []) as SendEncoding[]
  if (!first) return null
  const tuned: SendParameters = {
    ...parameters,
    degradationPreference: 'maintain-framerate',
    encodings: [{ ...first, priority: 'high', networkPriority: 'high', maxFramerate: SCREEN_MAX_FRAMERATE }, ...rest],
  }
  return tuned
}
