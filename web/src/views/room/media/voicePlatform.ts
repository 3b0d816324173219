// What the room voice engine uses of the web view: the microphone, the processing chain, an audio stream of a
// received track and animation frames. Tests hand the engine a fake of their own.
import { buildVoiceChain, type ChainSettings, type VoiceChain } from './voiceChain'

/** The microphone or audio output the system chooses. */
export const DEFAULT_DEVICE = 'default'

/** The raw microphone: no browser processing, 48 kHz, 16 bit, mono; a chosen device exactly. */
export function microphoneConstraints(deviceId: string): MediaStreamConstraints {
  return {
    audio: {
      echoCancellation: false,
      noiseSuppression: false,
      autoGainControl: false,
      sampleRate: 48000,
      sampleSize: 16,
      channelCount: 1,
      ...(deviceId !== DEFAULT_DEVICE ? { deviceId: { exact: deviceId } } : {}),
    },
    video: false,
  }
}

/** What the engine needs of the web view; tests pass fakes. */
export interface VoicePlatform {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>
  buildChain(stream: MediaStream, settings: ChainSettings): VoiceChain
  streamOf(track: MediaStreamTrack): MediaStream
  requestFrame(callback: () => void): number
  cancelFrame(handle: number): void
  readonly document: Document
}

export function browserVoicePlatform(): VoicePlatform {
  return {
    getUserMedia: (constraints) => navigator.mediaDevices.getUserMedia(constraints),
    buildChain: buildVoiceChain,
    streamOf: (track) => new MediaStream([track]),
    requestFrame: (callback) => requestAnimationFrame(callback),
    cancelFrame: (handle) => cancelAnimationFrame(handle),
    document,
  }
}
