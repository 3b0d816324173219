// What the private-call engine offers and what it reads: the calls as the room page sees them, the answer to a
// call request, and the parts of the store and of the web view it uses.
import type { ComputedRef, Ref } from 'vue'
import type { SessionState } from '@/realtime'
import type { CallAudio } from './callSounds'
import type { VoicePlatform } from './voicePlatform'

export interface IncomingCall {
  callId: string
  fromClientId: string
  fromUsername: string
}

export interface OutgoingCall {
  /** Null until the service names the call. */
  callId: string | null
  calleeClientId: string
  calleeUsername: string
  startedAt: number
}

export interface ActiveCall {
  callId: string
  peerClientId: string
  peerUsername: string
  startedAt: number
}

export interface EndedNotice {
  byUsername: string
  reason: string
}

export type CallRequestResult = { ok: true; callId: string } | { ok: false; code: string; message?: string }

/** What the engine reads of the room session store. */
export interface CallSession {
  readonly state: SessionState
  readonly you: { clientId: string } | null
}

/** What the engine uses of the web view: the microphone, a stream of a received track, sound elements. */
export type CallPlatform = Pick<VoicePlatform, 'getUserMedia' | 'streamOf' | 'document'> & {
  createAudio(file: string): CallAudio
}

export interface PrivateCall {
  readonly incomingCall: Readonly<Ref<IncomingCall | null>>
  readonly outgoingCall: Readonly<Ref<OutgoingCall | null>>
  readonly activeCall: Readonly<Ref<ActiveCall | null>>
  readonly isInCall: ComputedRef<boolean>
  readonly isMicMuted: Readonly<Ref<boolean>>
  readonly endedNotice: Readonly<Ref<EndedNotice | null>>
  requestCall(targetClientId: string, targetUsername: string): Promise<CallRequestResult>
  acceptCall(): Promise<{ ok: boolean; error?: unknown }>
  rejectCall(): Promise<{ ok: boolean }>
  endCall(): Promise<{ ok: boolean }>
  toggleMicMute(): void
  dismissEndedNotice(): void
  setCallSoundPrefs(prefs: { disableAll?: boolean; disableWhileTalking?: boolean } | null | undefined): void
  /** The rejection of the last outgoing call, once. */
  consumeRejection(): { reason: string } | null
  /** Why the last active call ended, once. */
  consumeEndReason(): { reason: string; by: string | null } | null
  leaveRoom(): void
}
