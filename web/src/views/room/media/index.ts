// The room window's media engines. The room page uses `useRoomVoice`; the engine core is what the webcam and
// private-call engines are built on (one device, a send and a receive transport, the consumer map).
export {
  useRoomVoice,
  createRoomVoice,
  browserVoicePlatform,
  microphoneConstraints,
  VOICE_CODEC_OPTIONS,
  VOICE_MAX_BITRATE,
  type RoomVoice,
  type RoomVoiceDeps,
  type VoicePlatform,
  type VoiceSession,
} from './roomVoice'
export {
  createEngineCore,
  type ConsumeRequest,
  type ConsumerEntry,
  type EngineCore,
  type EngineCoreOptions,
  type TransportDirection,
} from './engineCore'
export { mediaRequest, replyError, type MediaReply } from './signalling'
export { createLogger, type MediaLogger } from './logger'
export { micFailureCause, type MicFailureCause } from './micFailure'
export { ECHO_PRESETS, normalizeEchoLevel, type EchoLevel, type EchoPreset } from './echo'
export type { ChainSettings, VoiceChain } from './voiceChain'
