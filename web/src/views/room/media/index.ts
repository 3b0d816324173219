// The room window's media engines. The room page uses `useRoomVoice`, `useRoomWebcam` and `usePrivateCall`;
// the engine core is what every engine is built on (one device, a send and a receive transport, the consumer
// map).
export {
  useRoomVoice,
  createRoomVoice,
  browserVoicePlatform,
  microphoneConstraints,
  VOICE_CODEC_OPTIONS,
  VOICE_MAX_BITRATE,
  voiceProducerOptions,
  type RoomVoice,
  type RoomVoiceDeps,
  type VoicePlatform,
  type VoiceSession,
} from './roomVoice'
export {
  useRoomWebcam,
  installedRoomWebcam,
  createRoomWebcam,
  isWebcamPolicy,
  WebcamPublishError,
  WEBCAM_COOLDOWN_MS,
  WEBCAM_PUBLISH_TIMEOUT_MS,
  type PublishOptions,
  type WebcamEngine,
  type RoomWebcamDeps,
  type ViewRequest,
  type ViewerStatus,
  type WebcamPolicy,
  type WebcamSession,
  type WebcamViewer,
} from './roomWebcam'
export {
  usePrivateCall,
  installedPrivateCall,
  createPrivateCall,
  ENDED_NOTICE_MS,
  type ActiveCall,
  type CallPlatform,
  type CallRequestResult,
  type CallSession,
  type EndedNotice,
  type IncomingCall,
  type OutgoingCall,
  type PrivateCall,
  type PrivateCallDeps,
} from './privateCall'
export { CALL_SOUND_FILES, CALL_SOUND_VOLUME, type CallAudio } from './callSounds'
export { publishEncoding, tunedScreenParameters, type PublishKind } from './webcamEncodings'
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
