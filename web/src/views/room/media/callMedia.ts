// The media of a private call: the call's own microphone, sent with the room voice's Opus settings, and the
// peer's audio, played on an element of its own. Both ride on the call engine's own device and transports.
//
// The call microphone is the default device, opened raw: no device choice and no processing chain, so the
// room's gain, echo and input device do not reach the call. The peer's element plays at full volume on the
// system's output, apart from the room's speakers: the room's output device, volume and self-mute (which
// silences the room during a call) leave it alone.
//
// The receive transport is made as soon as a call starts, beside the microphone rather than after it, so a
// slow or refused microphone never keeps the peer silent. An announcement of the peer's producer that comes
// before the transport waits for it; a newer one replaces it.
import type { Device, types } from 'mediasoup-client'
import { SOCKET_EVENTS, type SocketLike } from '@/realtime'
import { createEngineCore } from './engineCore'
import { closeQuietly } from './engineScope'
import type { MediaLogger } from './logger'
import { playHidden, removeHidden, type HiddenAudio } from './playback'
import { voiceProducerOptions } from './roomVoice'
import { DEFAULT_DEVICE, microphoneConstraints, type VoicePlatform } from './voicePlatform'

export interface CallMediaDeps {
  socket: SocketLike
  platform: Pick<VoicePlatform, 'getUserMedia' | 'streamOf' | 'document'>
  log: MediaLogger
  createDevice?: () => Device
  /** The call in progress, or null. */
  activeCallId(): string | null
  isMicMuted(): boolean
  /** The call microphone stopped (the call's mute is then off again). */
  onMicStopped(): void
}

export function createCallMedia(deps: CallMediaDeps) {
  const { socket, platform, log } = deps
  const doc = platform.document

  const core = createEngineCore<HiddenAudio>({
    name: 'call',
    socket,
    produceEvent: SOCKET_EVENTS.CALL_PRODUCE,
    consumeEvent: SOCKET_EVENTS.CALL_CONSUME,
    serviceMessages: false,
    producePayload: () => {
      const callId = deps.activeCallId()
      if (!callId) throw new Error('not in a call')
      return { callId }
    },
    createDevice: deps.createDevice,
    logger: log,
    release: ({ data }) => removeHidden(data),
  })

  // Every start and stop bumps `micRun`; a start that finds it changed drops what it obtained.
  let micRun = 0
  let starting = false
  let stream: MediaStream | null = null
  let producer: types.Producer | null = null
  let recvReady = false
  let waiting: { callId: string; producerId: string } | null = null

  const micTrack = (): MediaStreamTrack | null => producer?.track ?? stream?.getAudioTracks()[0] ?? null

  function stopMicrophone(): void {
    micRun += 1
    starting = false
    const closing = producer
    producer = null
    closeQuietly(closing)
    stream?.getTracks().forEach((t) => t.stop())
    stream = null
    deps.onMicStopped()
  }

  async function startMicrophone(callId: string): Promise<void> {
    if (producer || starting || deps.activeCallId() !== callId) return
    starting = true
    const run = ++micRun
    // The send transport is made while the microphone opens: the first call of a window waits for both.
    const sending = core.getTransport('send')
    sending.catch(() => {})
    try {
      const captured = await platform.getUserMedia(microphoneConstraints(DEFAULT_DEVICE))
      if (run !== micRun) {
        captured.getTracks().forEach((t) => t.stop())
        return
      }
      stream = captured
      const track = captured.getAudioTracks()[0]
      if (!track) throw new Error('no audio track on captured stream')
      const transport = await sending
      if (run !== micRun) return
      const produced = await transport.produce(voiceProducerOptions(track))
      if (run !== micRun) {
        produced.close()
        return
      }
      producer = produced
      starting = false
      produced.observer.on('close', () => {
        if (producer === produced) producer = null
      })
      produced.on('transportclose', () => {
        if (producer === produced) producer = null
      })
      // The user may have muted the call while the microphone was opening.
      if (deps.isMicMuted()) track.enabled = false
    } catch (error) {
      // The call stays up, silent in this direction.
      log.warn('call microphone failed', error)
      if (run === micRun) stopMicrophone()
    }
  }

  function playPeer(consumer: types.Consumer): HiddenAudio {
    // Full volume on the system's output: the room's volume, output and self-mute are not the call's.
    return playHidden(doc, platform.streamOf(consumer.track), (element) => {
      element.volume = 1
    })
  }

  function consumePeer(callId: string, producerId: string): void {
    if (deps.activeCallId() !== callId) return
    const current = core.consumers.get(callId)
    if (current) {
      if (current.consumer.producerId === producerId) return
      // The peer produced again (its transport was lost): the new producer replaces the old one.
      core.closeConsumer(callId)
    }
    void core.consume({ key: callId, producerId, payload: { callId }, attach: playPeer }).then((entry) => {
      if (entry && deps.activeCallId() !== callId) core.closeConsumer(callId)
    })
  }

  function flushWaiting(): void {
    const announced = waiting
    waiting = null
    if (announced) consumePeer(announced.callId, announced.producerId)
  }

  return {
    /** A call became active: its microphone starts and the receive transport is made at once. */
    callStarted(callId: string): void {
      void startMicrophone(callId)
      core.getTransport('recv').then(
        () => {
          if (deps.activeCallId() === callId) recvReady = true
          flushWaiting()
        },
        (error: unknown) => {
          log.debug('call receive transport failed', error)
          // Consuming makes the transport again; the announcement is not left waiting for one that failed.
          if (deps.activeCallId() === callId) flushWaiting()
        },
      )
    },
    peerAnnounced(callId: string, producerId: string): void {
      const active = deps.activeCallId()
      if (active !== null && active !== callId) return
      // Without a call the announcement may have come before this window heard that its call was accepted.
      if (recvReady && active === callId) consumePeer(callId, producerId)
      else waiting = { callId, producerId }
    },
    /** Removes the peer's element of the call. */
    dropPeer(callId: string): void {
      if (waiting?.callId === callId) waiting = null
      core.closeConsumer(callId)
    },
    setMuted(muted: boolean): void {
      const track = micTrack()
      if (track) track.enabled = !muted
    },
    stopMicrophone,
    /** Stops the microphone, removes every element, closes both transports and forgets the device. */
    close(): void {
      stopMicrophone()
      core.close()
      recvReady = false
      waiting = null
    },
  }
}
