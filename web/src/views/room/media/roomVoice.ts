// The room voice engine: while the own member holds the microphone floor it captures the microphone through
// the processing chain and sends it as one Opus producer; it plays every other speaker through a hidden audio
// element. It has no view: the room session store's floor says who speaks (it only follows), the personal
// settings drive its gain, devices, volume and echo, and the floor controls read its level and self-mute it.
//
// One engine per window (`useRoomVoice`), installed on first use; its watchers and socket listeners live as
// long as the window. It tears itself down when the store's session ends ("left", "kicked", "idle") and follows
// the floor only while the store is in the room (or reconnecting to it): the store keeps the last floor after
// a session ends, and that must never reopen the microphone or play anyone.
import { effectScope, readonly, ref, watch, type Ref } from 'vue'
import type { Device, types } from 'mediasoup-client'
import { SOCKET_EVENTS, useRoomSession, useSocket, type SessionState, type SocketLike } from '@/realtime'
import { createEngineCore, type ConsumerEntry } from './engineCore'
import { normalizeEchoLevel, type EchoLevel } from './echo'
import { closeQuietly, leaveWhenSessionEnds, listenWhileInScope } from './engineScope'
import { createLogger, type MediaLogger } from './logger'
import { playHidden, removeHidden, type HiddenAudio } from './playback'
import { micFailureCause, type MicFailureCause } from './micFailure'
import type { VoiceChain } from './voiceChain'
import { browserVoicePlatform, DEFAULT_DEVICE, microphoneConstraints, type VoicePlatform } from './voicePlatform'

export { browserVoicePlatform, microphoneConstraints, type VoicePlatform } from './voicePlatform'

/** Opus as the room sends it: mono speech, in-band FEC and NACK for lossy links, capped at 64 kbit/s. */
export const VOICE_CODEC_OPTIONS: Readonly<types.ProducerCodecOptions> = Object.freeze({
  opusStereo: false,
  opusDtx: false,
  opusFec: true,
  opusNack: true,
  opusMaxPlaybackRate: 48000,
  opusMaxAverageBitrate: 64000,
  opusPtime: 20,
})
export const VOICE_MAX_BITRATE = 64000

/**
 * A microphone track produced as the room's voice: Opus for speech and one capped encoding. The track stays
 * its owner's: closing the producer leaves it running.
 */
export const voiceProducerOptions = (track: MediaStreamTrack): types.ProducerOptions => ({
  track,
  codecOptions: VOICE_CODEC_OPTIONS,
  encodings: [{ maxBitrate: VOICE_MAX_BITRATE }],
  stopTracks: false,
})

const DEFAULT_SPEAKER_VOLUME = 0.8
/** The floor is the room's only once its snapshot is in; before that it may be a finished session's. */
const FOLLOWING_STATES: ReadonlySet<SessionState> = new Set<SessionState>(['in-room', 'reconnecting'])

/** What the engine reads of the room session store. */
export interface VoiceSession {
  readonly state: SessionState
  readonly you: { clientId: string } | null
  readonly micSpeakerIds: readonly string[]
  readonly micProducerIds: Readonly<Record<string, string>>
}

export interface RoomVoiceDeps {
  socket: SocketLike
  session: VoiceSession
  /** The window's client id: the own id until the store's `you` names it. */
  clientId: string
  platform: VoicePlatform
  createDevice?: () => Device
  logger?: MediaLogger
}

export interface RoomVoice {
  /** The microphone level after the gain, 0 to 1, for the meter. */
  readonly micLevel: Readonly<Ref<number>>
  /** The microphone chain is running (set as a capture attempt starts). */
  readonly isCapturing: Readonly<Ref<boolean>>
  /** Gain of the chain's input stage; anything not a number is 0. */
  updateMicGain(gain: unknown): void
  /** The microphone to open ("default" when empty); a running capture moves to it. */
  updateInputDevice(deviceId: unknown): void
  /** The speakers' audio output ("default" when empty); errors of the switch are ignored. */
  updateOutputDevice(deviceId: unknown): void
  /** 0 to 1, clamped; anything not a number is 0. */
  updateSpeakerVolume(volume: unknown): void
  /** Echo on or off at level 1, 2 or 3 (anything else is 1). */
  updateEcho(enabled: unknown, level: unknown): void
  /** Silences every speaker of this window, also those that start later. */
  setSelfMuted(muted: unknown): void
  /** Tears the engine down; settings are kept and a second call is harmless. */
  leaveRoom(): void
  /**
   * Calls `listener` when the microphone cannot be opened while the own member holds the floor (the floor
   * controls then give the floor back and say why); returns the call that stops listening.
   */
  onCaptureFailed(listener: (cause: MicFailureCause) => void): () => void
}

type SinkCapable = HTMLAudioElement & { setSinkId?: (sinkId: string) => Promise<void> }

const isNumber = (value: unknown): value is number => typeof value === 'number' && !Number.isNaN(value)

export function createRoomVoice(deps: RoomVoiceDeps): RoomVoice {
  const { socket, session, platform } = deps
  const log = deps.logger ?? createLogger('voice')
  const doc = platform.document

  const micLevel = ref(0)
  const isCapturing = ref(false)
  let inputDeviceId = DEFAULT_DEVICE
  let outputDeviceId = DEFAULT_DEVICE
  let micGain = 1
  let speakerVolume = DEFAULT_SPEAKER_VOLUME
  let echoEnabled = false
  let echoLevel: EchoLevel = 1
  let selfMuted = false

  // The running capture. Every start and stop bumps `captureRun`; an attempt that finds it changed drops what
  // it obtained, so a slow microphone or transport never revives a capture that was stopped meanwhile.
  let captureRun = 0
  let stream: MediaStream | null = null
  let chain: VoiceChain | null = null
  let producer: types.Producer | null = null
  let frame: number | null = null
  /** Producers announced closed while their consume was in flight. */
  const closedWhileConsuming = new Set<string>()
  const captureFailureListeners = new Set<(cause: MicFailureCause) => void>()

  const ownId = (): string => session.you?.clientId ?? deps.clientId
  const following = (): boolean => FOLLOWING_STATES.has(session.state)
  const holdsFloor = (): boolean => following() && session.micSpeakerIds.includes(ownId())

  const core = createEngineCore<HiddenAudio>({
    name: 'voice',
    socket,
    produceEvent: SOCKET_EVENTS.VOICE_PRODUCE,
    consumeEvent: SOCKET_EVENTS.VOICE_CONSUME,
    createDevice: deps.createDevice,
    logger: log,
    release: ({ data }) => removeHidden(data),
    // A failed receive transport took these speakers with it: take them again over a new one at once rather
    // than leaving them silent until the floor next changes.
    onConsumerLost: () => queueMicrotask(consumeFloor),
  })

  // --- speakers -----------------------------------------------------------------------------------------

  function applyVolume(element: HTMLAudioElement): void {
    element.muted = selfMuted
    element.volume = selfMuted ? 0 : speakerVolume
  }

  function switchOutput(element: HTMLAudioElement, deviceId: string): void {
    try {
      ;(element as SinkCapable).setSinkId?.(deviceId === DEFAULT_DEVICE ? '' : deviceId).catch(() => {})
    } catch {
      // An output that cannot be chosen keeps the current one.
    }
  }

  function playConsumer(consumer: types.Consumer): HiddenAudio {
    return playHidden(doc, platform.streamOf(consumer.track), (element) => {
      applyVolume(element)
      if (outputDeviceId !== DEFAULT_DEVICE) switchOutput(element, outputDeviceId)
    })
  }

  async function consumeSpeaker(producerId: string): Promise<void> {
    const entry = await core.consume({ key: producerId, producerId, attach: playConsumer })
    if (closedWhileConsuming.delete(producerId) && entry) core.closeConsumer(producerId)
  }

  function consumeFloor(): void {
    if (!following()) return
    const me = ownId()
    for (const [clientId, producerId] of Object.entries(session.micProducerIds)) {
      if (clientId !== me && typeof producerId === 'string' && producerId !== '') void consumeSpeaker(producerId)
    }
  }

  // --- own microphone -----------------------------------------------------------------------------------

  function startMeter(run: number): void {
    const tick = () => {
      if (run !== captureRun || !chain) return
      micLevel.value = chain.readLevel()
      frame = platform.requestFrame(tick)
    }
    frame = platform.requestFrame(tick)
  }

  async function produceMicrophone(run: number): Promise<void> {
    const transport = await core.getTransport('send')
    if (run !== captureRun) return
    const track = chain?.track
    if (!track) throw new Error('no audio track on captured stream')
    // The chain's track outlives a producer: one lost with its transport is replaced over the same track.
    const produced = await transport.produce(voiceProducerOptions(track))
    if (run !== captureRun) {
      produced.close()
      return
    }
    producer = produced
    produced.observer.on('close', () => {
      if (producer === produced) producer = null
    })
    produced.on('trackended', () => {
      if (run === captureRun) stopCapture()
    })
    // The send transport failed while the capture runs: produce again over a new transport, so that a speaker
    // who still holds the floor is not left talking to nobody.
    produced.on('transportclose', () => {
      queueMicrotask(() => {
        if (run !== captureRun || !holdsFloor()) return
        log.warn('send transport lost while speaking; producing again')
        produceMicrophone(run).catch((error) => {
          log.warn('producing again failed', error)
          if (run === captureRun) stopCapture()
        })
      })
    })
  }

  /** The microphone could not be opened: nobody would hear the floor's holder, who must be told. */
  function captureFailed(run: number, error: unknown): void {
    log.warn('opening the microphone failed', error)
    if (run !== captureRun) return
    stopCapture()
    if (!holdsFloor()) return
    const cause = micFailureCause(error)
    for (const listener of [...captureFailureListeners]) {
      try {
        listener(cause)
      } catch {
        // One listener's failure does not keep the others from hearing of it.
      }
    }
  }

  async function startCapture(): Promise<void> {
    if (isCapturing.value) return
    isCapturing.value = true
    const run = ++captureRun
    let captured: MediaStream
    try {
      captured = await platform.getUserMedia(microphoneConstraints(inputDeviceId))
      if (run !== captureRun) {
        captured.getTracks().forEach((t) => t.stop())
        return
      }
      stream = captured
      chain = platform.buildChain(captured, { gain: micGain, echoEnabled, echoLevel })
    } catch (error) {
      captureFailed(run, error)
      return
    }
    try {
      // A microphone that goes away (unplugged, revoked) ends the capture; the next floor change tries again.
      captured.getAudioTracks()[0]?.addEventListener('ended', () => {
        if (run === captureRun) stopCapture()
      })
      startMeter(run)
      await produceMicrophone(run)
    } catch (error) {
      log.warn('capture failed', error)
      if (run === captureRun) stopCapture()
    }
  }

  /** Nothing is signalled: the service learns of floor changes through the floor requests. */
  function stopCapture(): void {
    captureRun += 1
    if (frame !== null) platform.cancelFrame(frame)
    frame = null
    const closing = producer
    producer = null
    closeQuietly(closing)
    stream?.getTracks().forEach((t) => t.stop())
    stream = null
    chain?.close()
    chain = null
    micLevel.value = 0
    isCapturing.value = false
  }

  // --- public -------------------------------------------------------------------------------------------

  function leaveRoom(): void {
    stopCapture()
    core.close()
    closedWhileConsuming.clear()
    selfMuted = false
  }

  const speakers = () => [...core.consumers.values()].map((entry: ConsumerEntry<HiddenAudio>) => entry.data.element)

  const voice: RoomVoice = {
    micLevel: readonly(micLevel),
    isCapturing: readonly(isCapturing),
    updateMicGain(gain) {
      micGain = isNumber(gain) ? gain : 0
      chain?.setGain(micGain)
    },
    updateInputDevice(deviceId) {
      inputDeviceId = typeof deviceId === 'string' && deviceId !== '' ? deviceId : DEFAULT_DEVICE
      if (!isCapturing.value) return
      stopCapture()
      void startCapture()
    },
    updateOutputDevice(deviceId) {
      outputDeviceId = typeof deviceId === 'string' && deviceId !== '' ? deviceId : DEFAULT_DEVICE
      for (const element of speakers()) switchOutput(element, outputDeviceId)
    },
    updateSpeakerVolume(volume) {
      speakerVolume = isNumber(volume) ? Math.min(1, Math.max(0, volume)) : 0
      for (const element of speakers()) applyVolume(element)
    },
    updateEcho(enabled, level) {
      echoEnabled = Boolean(enabled)
      echoLevel = normalizeEchoLevel(level)
      chain?.setEcho(echoEnabled, echoLevel)
    },
    setSelfMuted(muted) {
      selfMuted = Boolean(muted)
      for (const element of speakers()) applyVolume(element)
    },
    leaveRoom,
    onCaptureFailed(listener) {
      captureFailureListeners.add(listener)
      return () => {
        captureFailureListeners.delete(listener)
      }
    },
  }

  // --- following the store ------------------------------------------------------------------------------

  watch(
    [() => session.micSpeakerIds, ownId, following],
    () => {
      const speaking = holdsFloor()
      if (speaking && !isCapturing.value) void startCapture()
      else if (!speaking && isCapturing.value) stopCapture()
    },
    { immediate: true },
  )
  watch([() => session.micProducerIds, ownId, following], consumeFloor, { deep: true, immediate: true })
  leaveWhenSessionEnds(session, leaveRoom)

  const onNewProducer = (payload: unknown) => {
    const { producerId, speakerClientId } = (payload ?? {}) as { producerId?: unknown; speakerClientId?: unknown }
    if (typeof producerId !== 'string' || producerId === '' || speakerClientId === ownId() || !following()) return
    void consumeSpeaker(producerId)
  }
  const onProducerClosed = (payload: unknown) => {
    const { producerId } = (payload ?? {}) as { producerId?: unknown }
    if (typeof producerId !== 'string' || producerId === '') return
    if (core.isConsuming(producerId)) closedWhileConsuming.add(producerId)
    core.closeConsumer(producerId)
  }
  listenWhileInScope(socket, [
    [SOCKET_EVENTS.VOICE_NEW_PRODUCER, onNewProducer],
    [SOCKET_EVENTS.VOICE_PRODUCER_CLOSED, onProducerClosed],
  ])

  return voice
}

let windowVoice: RoomVoice | null = null

/**
 * The window's room voice engine, installed by the first call. Its watchers run in a scope of their own, so
 * they outlive the page component that asked first.
 */
export function useRoomVoice(): RoomVoice {
  if (!windowVoice) {
    const { socket, clientId } = useSocket()
    const session = useRoomSession()
    windowVoice = effectScope(true).run(() =>
      createRoomVoice({ socket, clientId, session, platform: browserVoicePlatform() }),
    )!
  }
  return windowVoice
}
