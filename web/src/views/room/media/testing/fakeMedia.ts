// Test doubles for the media engines: a socket whose service end answers the media requests with
// mediasoup-client's fake parameters (and can hold or fail any request), a device over mediasoup-client's fake
// handler that reports the transports it makes, a fake microphone, processing chain and frame clock, and
// sound elements that record how they were played.
import { reactive } from 'vue'
import { Device, FakeHandler, testFakeParameters, type types } from 'mediasoup-client'
import { FakeMediaStreamTrack } from 'fake-mediastreamtrack'
import type { SessionState, SocketLike } from '@/realtime'
import type { ChainSettings, VoiceChain } from '../voiceChain'
import type { VoicePlatform, VoiceSession } from '../roomVoice'

type Ack = (reply: unknown) => void
type Listener = (...args: any[]) => void

export interface SentRequest {
  event: string
  payload: any
}

/**
 * The window's socket with a media service behind it. Requests are answered at once unless `hold` or `fail`
 * says otherwise; `push` delivers a server event to the listeners.
 */
export class FakeMediaSocket implements SocketLike {
  readonly sent: SentRequest[] = []
  private readonly listeners = new Map<string, Set<Listener>>()
  private readonly held: Array<{ event: string; payload: any; ack: Ack }> = []
  private readonly holding = new Set<string>()
  private readonly failures = new Map<string, Array<{ message?: string; [field: string]: unknown }>>()
  private producerSeq = 0
  private callSeq = 0

  on(event: string, listener: Listener) {
    if (!this.listeners.has(event)) this.listeners.set(event, new Set())
    this.listeners.get(event)!.add(listener)
    return this
  }

  off(event: string, listener?: Listener) {
    if (listener) this.listeners.get(event)?.delete(listener)
    else this.listeners.delete(event)
    return this
  }

  emit(event: string, payload?: unknown, ack?: Ack) {
    this.sent.push({ event, payload })
    if (typeof ack !== 'function') return this
    if (this.holding.has(event)) this.held.push({ event, payload, ack })
    else this.answer(event, payload, ack)
    return this
  }

  /** Server-to-client event. */
  push(event: string, payload: unknown): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) listener(payload)
  }

  listenerCount(event: string): number {
    return this.listeners.get(event)?.size ?? 0
  }

  /** Requests of `event` wait unanswered until `release`. */
  hold(event: string): void {
    this.holding.add(event)
  }

  /** Answers the held requests (of one event, or all) and stops holding. */
  release(event?: string): void {
    if (event) this.holding.delete(event)
    else this.holding.clear()
    const ready = this.held.filter((h) => !event || h.event === event)
    for (const h of ready) this.held.splice(this.held.indexOf(h), 1)
    for (const h of ready) this.answer(h.event, h.payload, h.ack)
  }

  /** The next request of `event` fails, with `message` when given and any further error fields. */
  fail(event: string, message?: string, fields: Record<string, unknown> = {}): void {
    if (!this.failures.has(event)) this.failures.set(event, [])
    this.failures.get(event)!.push({ message, ...fields })
  }

  requests(event: string): SentRequest[] {
    return this.sent.filter((s) => s.event === event)
  }

  private answer(event: string, payload: any, ack: Ack): void {
    const failure = this.failures.get(event)?.shift()
    if (failure) {
      const { message, ...fields } = failure
      ack({ ok: false, error: { code: 'MEDIA_FAILED', ...(message ? { message } : {}), ...fields } })
      return
    }
    switch (event) {
      case 'voice:rtp-capabilities':
        ack({ ok: true, rtpCapabilities: testFakeParameters.generateRouterRtpCapabilities() })
        return
      case 'voice:create-transport':
        ack({ ok: true, params: testFakeParameters.generateTransportRemoteParameters() })
        return
      case 'voice:connect-transport':
        ack({ ok: true })
        return
      case 'voice:produce':
      case 'call:produce':
      case 'webcam:produce':
        ack({ ok: true, producerId: `producer-${++this.producerSeq}` })
        return
      case 'webcam:publish':
        ack({ ok: true })
        return
      case 'call:request':
        ack({ ok: true, callId: `call-${++this.callSeq}` })
        return
      case 'call:accept':
      case 'call:reject':
      case 'call:end':
        ack({ ok: true })
        return
      case 'voice:consume':
      case 'call:consume':
      case 'webcam:consume': {
        const codecMimeType = event === 'webcam:consume' ? 'video/VP8' : 'audio/opus'
        const params = testFakeParameters.generateConsumerRemoteParameters({ codecMimeType })
        ack({ ok: true, params: { ...params, producerId: payload.producerId } })
        return
      }
      default:
        ack({ ok: false, error: { code: 'NOT_SUPPORTED' } })
    }
  }
}

/** Devices over the fake handler; every transport they create is kept in `transports`. */
export function fakeDevices() {
  const transports: types.Transport[] = []
  const createDevice = () => {
    const device = new Device({ handlerFactory: FakeHandler.createFactory(testFakeParameters) })
    device.observer.on('newtransport', (transport) => transports.push(transport))
    return device
  }
  const live = (direction: 'send' | 'recv') => transports.filter((t) => t.direction === direction && !t.closed)
  /** Makes a transport's connection fail as ICE or DTLS would. */
  const failTransport = (transport: types.Transport) => (transport.handler as FakeHandler).setConnectionState('failed')
  return { createDevice, transports, live, failTransport }
}

export interface FakeChain extends VoiceChain {
  settings: ChainSettings
  gains: number[]
  echoes: Array<[boolean, number]>
  closed: boolean
}

/** The web view's media facilities, faked: microphone, processing chain and animation frames. */
export function fakePlatform() {
  const microphones: FakeMediaStreamTrack[] = []
  const chains: FakeChain[] = []
  const constraints: MediaStreamConstraints[] = []
  const frames = new Map<number, () => void>()
  let frameSeq = 0
  let denyNext: string | null = null
  let micGate: Promise<void> | null = null
  let openGate = () => {}

  const platform: VoicePlatform = {
    async getUserMedia(asked) {
      constraints.push(asked)
      if (micGate) await micGate
      if (denyNext) {
        const name = denyNext
        denyNext = null
        throw new DOMException('Could not start audio source', name)
      }
      const track = new FakeMediaStreamTrack({ kind: 'audio' })
      microphones.push(track)
      return { getTracks: () => [track], getAudioTracks: () => [track] } as unknown as MediaStream
    },
    buildChain(_stream, settings) {
      const chain: FakeChain = {
        settings: { ...settings },
        gains: [],
        echoes: [],
        closed: false,
        track: new FakeMediaStreamTrack({ kind: 'audio' }) as unknown as MediaStreamTrack,
        setGain(gain) {
          this.gains.push(gain)
        },
        setEcho(enabled, level) {
          this.echoes.push([enabled, level])
        },
        readLevel: () => 0.25,
        close() {
          this.closed = true
        },
      }
      chains.push(chain)
      return chain
    },
    // happy-dom's MediaStream holds no tracks; the element only needs a stream to accept.
    streamOf: (track) => Object.assign(new MediaStream(), { fakeTrack: track }),
    requestFrame(callback) {
      frames.set(++frameSeq, callback)
      return frameSeq
    },
    cancelFrame(handle) {
      frames.delete(handle)
    },
    document,
  }

  return {
    platform,
    microphones,
    chains,
    constraints,
    /** Runs the pending animation-frame callbacks once. */
    tickFrames() {
      const due = [...frames.values()]
      frames.clear()
      for (const callback of due) callback()
    },
    /** The next microphone request fails with a DOMException of that name (refused by default). */
    denyMicrophone(name = 'NotAllowedError') {
      denyNext = name
    },
    /** Microphone requests wait until `openMicrophone`. */
    holdMicrophone() {
      micGate = new Promise((resolve) => {
        openGate = () => {
          micGate = null
          resolve()
        }
      })
    },
    openMicrophone() {
      openGate()
    },
  }
}

/** A stream holding one fake camera track (or only a microphone, to show a stream without video). */
export function fakeCameraStream(kind: 'video' | 'audio' = 'video') {
  const track = new FakeMediaStreamTrack({ kind })
  const tracks = [track] as unknown as MediaStreamTrack[]
  const stream = {
    getTracks: () => tracks,
    getVideoTracks: () => (kind === 'video' ? tracks : []),
    getAudioTracks: () => (kind === 'audio' ? tracks : []),
  } as unknown as MediaStream
  return { stream, track }
}

/** A room session store stand-in whose state and floor tests set directly. */
export function fakeSession(clientId = 'me') {
  return reactive({
    state: 'in-room' as SessionState,
    you: { clientId } as { clientId: string } | null,
    micSpeakerIds: [] as string[],
    micProducerIds: {} as Record<string, string>,
  }) satisfies VoiceSession
}

/** Lets queued promise callbacks and watchers run. */
export async function settle(rounds = 20): Promise<void> {
  for (let i = 0; i < rounds; i += 1) await new Promise((resolve) => setTimeout(resolve, 0))
}

export interface FakeAudio {
  file: string
  loop: boolean
  volume: number
  currentTime: number
  plays: number
  paused: boolean
  play(): Promise<void>
  pause(): void
}

/** Sound elements that record their plays and pauses; `refuse` makes the next plays fail as without a gesture. */
export function fakeSounds() {
  const created: FakeAudio[] = []
  let refusals = 0
  const createAudio = (file: string): FakeAudio => {
    const audio: FakeAudio = {
      file,
      loop: false,
      volume: 1,
      currentTime: 0,
      plays: 0,
      paused: true,
      play() {
        this.plays += 1
        if (refusals > 0) {
          refusals -= 1
          return Promise.reject(new DOMException('gesture needed', 'NotAllowedError'))
        }
        this.paused = false
        return Promise.resolve()
      },
      pause() {
        this.paused = true
      },
    }
    created.push(audio)
    return audio
  }
  return {
    created,
    createAudio,
    /** The elements of `file` that are sounding now. */
    sounding: (file: string) => created.filter((a) => a.file.endsWith(file) && !a.paused),
    refuse(times = 1) {
      refusals = times
    },
  }
}
