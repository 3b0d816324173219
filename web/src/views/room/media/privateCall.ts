// The private-call engine: two members of a room talk one to one outside the microphone floor. The service owns
// the call (its id, the ringing, the time-out without an answer, the end when a side leaves); this engine follows
// its events, rings, and once the call is accepted sends the own microphone and plays the peer's through the
// forwarding unit, on a media device and transports of its own (`createEngineCore`).
//
// The microphone is opened only for a call this window asked for: its own outgoing call, or an incoming call
// the user accepted. An acceptance of anything else is answered with an end, so nobody can open another
// member's microphone by naming a call. A call cancelled before the service named it is ended as soon as its
// id arrives (with the request's answer or the ringing), and nothing of it is shown.
//
// One engine per window (`usePrivateCall`), installed on first use; its listeners live as long as the window.
// It tears itself down when the store's session ends ("left", "kicked", "idle"); while the store reconnects
// the call stays up.
import { computed, effectScope, readonly, ref, shallowRef } from 'vue'
import type { Device } from 'mediasoup-client'
import { ERROR_CODES, SOCKET_EVENTS, useRoomSession, useSocket, type SocketLike } from '@/realtime'
import { createCallMedia } from './callMedia'
import { CALL_SOUND_FILES, createRingSlot, playOnce } from './callSounds'
import type { CallPlatform, CallRequestResult, CallSession, EndedNotice, IncomingCall, OutgoingCall, ActiveCall, PrivateCall } from './callTypes'
import { leaveWhenSessionEnds, listenWhileInScope, type EngineListeners } from './engineScope'
import { createLogger, type MediaLogger } from './logger'
import { mediaRequest } from './signalling'
import { browserVoicePlatform } from './voicePlatform'

export type * from './callTypes'

export const ENDED_NOTICE_MS = 4000
const MAX_CANCELLED = 8

export interface PrivateCallDeps {
  socket: SocketLike
  session: CallSession
  /** The window's client id: the own id until the store's `you` names it. */
  clientId: string
  platform: CallPlatform
  now?: () => number
  createDevice?: () => Device
  logger?: MediaLogger
}

/** A call cancelled while it was being placed: ended as soon as the service names it. */
interface CancelledPlacement {
  calleeClientId: string
  callId: string | null
  endSent: boolean
}

const text = (payload: unknown, key: string): string | null => {
  const value = (payload as Record<string, unknown> | null)?.[key]
  return typeof value === 'string' && value !== '' ? value : null
}

export function createPrivateCall(deps: PrivateCallDeps): PrivateCall {
  const { socket, session, platform } = deps
  const now = deps.now ?? Date.now
  const log = deps.logger ?? createLogger('call')
  const doc = platform.document

  const incomingCall = shallowRef<IncomingCall | null>(null)
  const outgoingCall = shallowRef<OutgoingCall | null>(null)
  const activeCall = shallowRef<ActiveCall | null>(null)
  const isInCall = computed(() => !!(incomingCall.value || outgoingCall.value || activeCall.value))
  const isMicMuted = ref(false)
  const endedNotice = shallowRef<EndedNotice | null>(null)

  let rejection: { reason: string } | null = null
  let endReason: { reason: string; by: string | null } | null = null
  /** The incoming call the user accepted, until the service confirms it. */
  let acceptedCallId: string | null = null
  let cancelled: CancelledPlacement[] = []
  let noticeTimer: ReturnType<typeof setTimeout> | null = null

  const ownId = (): string => session.you?.clientId ?? deps.clientId
  const createAudio = (file: string) => platform.createAudio(file)
  const incomingRing = createRingSlot(createAudio, doc)
  const ringback = createRingSlot(createAudio, doc)
  const playHangup = () => playOnce(createAudio, doc, CALL_SOUND_FILES.hangup)

  const media = createCallMedia({
    socket,
    platform,
    log,
    createDevice: deps.createDevice,
    activeCallId: () => activeCall.value?.callId ?? null,
    isMicMuted: () => isMicMuted.value,
    onMicStopped: () => {
      isMicMuted.value = false
    },
  })

  function stopRings(): void {
    incomingRing.stop()
    ringback.stop()
  }

  function sendEnd(callId: string): Promise<unknown> {
    // Errors of the answer are of no use: the call is gone here either way.
    return mediaRequest(socket, SOCKET_EVENTS.CALL_END, { callId })
  }

  function showEndedNotice(notice: EndedNotice): void {
    if (noticeTimer !== null) clearTimeout(noticeTimer)
    endedNotice.value = notice
    noticeTimer = setTimeout(() => {
      noticeTimer = null
      endedNotice.value = null
    }, ENDED_NOTICE_MS)
  }

  // --- calls cancelled while placing ----------------------------------------------------------------------

  /** True when `callId` (named now for a call to `calleeClientId`) belongs to a cancelled placement. */
  function endIfCancelled(callId: string, calleeClientId: string | null): boolean {
    const placement =
      cancelled.find((c) => c.callId === callId) ??
      cancelled.find((c) => c.callId === null && (calleeClientId === null || c.calleeClientId === calleeClientId))
    if (!placement) return false
    placement.callId = callId
    if (!placement.endSent) {
      placement.endSent = true
      void sendEnd(callId)
    }
    return true
  }

  // --- actions ----------------------------------------------------------------------------------------------

  async function requestCall(targetClientId: string, targetUsername: string): Promise<CallRequestResult> {
    if (!targetClientId) return { ok: false, code: ERROR_CODES.INVALID_PAYLOAD }
    if (isInCall.value) return { ok: false, code: ERROR_CODES.CALL_ALREADY_IN_CALL, message: 'You are already in a call.' }
    const placing: OutgoingCall = { callId: null, calleeClientId: targetClientId, calleeUsername: targetUsername ?? '', startedAt: now() }
    outgoingCall.value = placing
    const reply = await mediaRequest(socket, SOCKET_EVENTS.CALL_REQUEST, { targetClientId })
    const callId = typeof reply.callId === 'string' && reply.callId !== '' ? reply.callId : null
    const current = outgoingCall.value
    const stillPlacing = current !== null && current.calleeClientId === targetClientId && current.startedAt === placing.startedAt
    if (!reply.ok || !callId) {
      if (stillPlacing && current.callId === null) {
        ringback.stop()
        outgoingCall.value = null
      }
      cancelled = cancelled.filter((c) => !(c.callId === null && c.calleeClientId === targetClientId))
      const error = reply.error ?? {}
      return { ok: false, code: error.code || ERROR_CODES.INVALID_PAYLOAD, message: error.message || 'Could not place the call.' }
    }
    if (stillPlacing && current.callId === null) outgoingCall.value = { ...current, callId }
    else if (!stillPlacing) endIfCancelled(callId, targetClientId)
    return { ok: true, callId }
  }

  async function acceptCall(): Promise<{ ok: boolean; error?: unknown }> {
    const call = incomingCall.value
    if (!call) return { ok: false }
    incomingRing.stop()
    acceptedCallId = call.callId
    const reply = await mediaRequest(socket, SOCKET_EVENTS.CALL_ACCEPT, { callId: call.callId })
    if (reply.ok) return { ok: true }
    if (incomingCall.value?.callId === call.callId) incomingCall.value = null
    if (acceptedCallId === call.callId) acceptedCallId = null
    return { ok: false, error: reply.error }
  }

  async function rejectCall(): Promise<{ ok: boolean }> {
    const call = incomingCall.value
    if (!call) return { ok: false }
    incomingRing.stop()
    incomingCall.value = null
    await mediaRequest(socket, SOCKET_EVENTS.CALL_REJECT, { callId: call.callId })
    return { ok: true }
  }

  async function endCall(): Promise<{ ok: boolean }> {
    const active = activeCall.value
    const outgoing = outgoingCall.value
    if (!active && !outgoing) return { ok: false }
    stopRings()
    activeCall.value = null
    outgoingCall.value = null
    media.stopMicrophone()
    const callId = active?.callId ?? outgoing?.callId ?? null
    if (callId) media.dropPeer(callId)
    if (callId) await sendEnd(callId)
    else if (outgoing) {
      // Kept until its id arrives; a few are enough to outlast the answers still on their way.
      cancelled = [...cancelled.slice(1 - MAX_CANCELLED), { calleeClientId: outgoing.calleeClientId, callId: null, endSent: false }]
    }
    return { ok: true }
  }

  function leaveRoom(): void {
    stopRings()
    media.close()
    cancelled = []
    acceptedCallId = null
    incomingCall.value = null
    outgoingCall.value = null
    activeCall.value = null
  }

  // --- what the service says ------------------------------------------------------------------------------

  function onIncoming(payload: unknown): void {
    const callId = text(payload, 'callId')
    if (!callId || activeCall.value || outgoingCall.value) return
    incomingCall.value = {
      callId,
      fromClientId: text(payload, 'fromClientId') ?? '',
      fromUsername: text(payload, 'fromUsername') ?? '',
    }
    incomingRing.start(CALL_SOUND_FILES.incoming)
  }

  function onRinging(payload: unknown): void {
    const callId = text(payload, 'callId')
    if (!callId) return
    const calleeClientId = text(payload, 'calleeClientId')
    const outgoing = outgoingCall.value
    const placing = outgoing?.callId === null && (calleeClientId === null || calleeClientId === outgoing.calleeClientId)
    if (outgoing && (outgoing.callId === callId || placing)) {
      outgoingCall.value = {
        ...outgoing,
        callId,
        calleeUsername: outgoing.calleeUsername || (text(payload, 'calleeUsername') ?? ''),
      }
    } else if (endIfCancelled(callId, calleeClientId) || outgoing || activeCall.value) {
      return
    } else {
      // Ringing for a call whose request has not been answered here (or was placed before a reload).
      outgoingCall.value = {
        callId,
        calleeClientId: calleeClientId ?? '',
        calleeUsername: text(payload, 'calleeUsername') ?? '',
        startedAt: now(),
      }
    }
    ringback.start(CALL_SOUND_FILES.ringback)
  }

  /** Whether this window asked for the call the service says was accepted. */
  function askedFor(callId: string): boolean {
    const outgoing = outgoingCall.value
    if (outgoing && (outgoing.callId === callId || outgoing.callId === null)) return true
    return acceptedCallId === callId
  }

  function onAccepted(payload: unknown): void {
    const callId = text(payload, 'callId')
    if (!callId || activeCall.value?.callId === callId) return
    if (!askedFor(callId)) {
      if (!endIfCancelled(callId, null)) void sendEnd(callId)
      return
    }
    const outgoing = outgoingCall.value
    stopRings()
    incomingCall.value = null
    outgoingCall.value = null
    acceptedCallId = null
    const peerClientId = text(payload, 'peerClientId') ?? outgoing?.calleeClientId ?? ''
    const peerUsername = text(payload, 'peerUsername') ?? outgoing?.calleeUsername ?? ''
    activeCall.value = { callId, peerClientId, peerUsername, startedAt: now() }
    isMicMuted.value = false
    media.callStarted(callId)
  }

  function onProducerReady(payload: unknown): void {
    const callId = text(payload, 'callId')
    const producerId = text(payload, 'producerId')
    if (callId && producerId) media.peerAnnounced(callId, producerId)
  }

  function onRejected(payload: unknown): void {
    const callId = text(payload, 'callId')
    if (!callId || outgoingCall.value?.callId !== callId) return
    rejection = { reason: text(payload, 'reason') ?? 'rejected' }
    ringback.stop()
    outgoingCall.value = null
    playHangup()
  }

  function onEnded(payload: unknown): void {
    const callId = text(payload, 'callId')
    if (!callId) return
    const by = text(payload, 'by')
    const byUsername = text(payload, 'byUsername')
    const reason = text(payload, 'reason')
    const byOtherSide = by !== null && by !== ownId() && byUsername !== null
    if (incomingCall.value?.callId === callId) {
      incomingRing.stop()
      incomingCall.value = null
      if (acceptedCallId === callId) acceptedCallId = null
      if (byOtherSide) {
        showEndedNotice({ byUsername, reason: reason ?? 'cancelled' })
        playHangup()
      }
    } else if (outgoingCall.value?.callId === callId) {
      ringback.stop()
      outgoingCall.value = null
    } else if (activeCall.value?.callId === callId) {
      endReason = { reason: reason ?? 'ended', by }
      activeCall.value = null
      media.stopMicrophone()
      media.dropPeer(callId)
      if (byOtherSide && reason !== 'no-answer') showEndedNotice({ byUsername, reason: reason ?? 'ended' })
      playHangup()
    }
  }

  const listeners: EngineListeners = [
    [SOCKET_EVENTS.CALL_INCOMING, onIncoming],
    [SOCKET_EVENTS.CALL_RINGING, onRinging],
    [SOCKET_EVENTS.CALL_ACCEPTED, onAccepted],
    [SOCKET_EVENTS.CALL_PRODUCER_READY, onProducerReady],
    [SOCKET_EVENTS.CALL_REJECTED, onRejected],
    [SOCKET_EVENTS.CALL_ENDED, onEnded],
  ]
  listenWhileInScope(socket, listeners, () => {
    if (noticeTimer !== null) clearTimeout(noticeTimer)
  })
  leaveWhenSessionEnds(session, leaveRoom)

  return {
    incomingCall: readonly(incomingCall),
    outgoingCall: readonly(outgoingCall),
    activeCall: readonly(activeCall),
    isInCall,
    isMicMuted: readonly(isMicMuted),
    endedNotice: readonly(endedNotice),
    requestCall,
    acceptCall,
    rejectCall,
    endCall,
    toggleMicMute() {
      isMicMuted.value = !isMicMuted.value
      media.setMuted(isMicMuted.value)
    },
    dismissEndedNotice() {
      if (noticeTimer !== null) clearTimeout(noticeTimer)
      noticeTimer = null
      endedNotice.value = null
    },
    setCallSoundPrefs(prefs) {
      // Only the switch that turns every alert off concerns calls, and only the ring sounding now.
      if (prefs?.disableAll === true) incomingRing.stop()
    },
    consumeRejection() {
      const value = rejection
      rejection = null
      return value
    },
    consumeEndReason() {
      const value = endReason
      endReason = null
      return value
    },
    leaveRoom,
  }
}

let windowCall: PrivateCall | null = null

function browserCallPlatform(): CallPlatform {
  const { getUserMedia, streamOf, document: doc } = browserVoicePlatform()
  return { getUserMedia, streamOf, document: doc, createAudio: (file) => new Audio(file) }
}

/**
 * The window's call engine, installed by the first call. Its listeners and watcher run in a scope of their
 * own, so they outlive the component that asked first.
 */
export function usePrivateCall(): PrivateCall {
  if (!windowCall) {
    const { socket, clientId } = useSocket()
    const session = useRoomSession()
    windowCall = effectScope(true).run(() => createPrivateCall({ socket, clientId, session, platform: browserCallPlatform() }))!
  }
  return windowCall
}

/** The window's engine when something has used it, else null (a teardown need not create one). */
export const installedPrivateCall = (): PrivateCall | null => windowCall

