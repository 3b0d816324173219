// The webcam engine: publishes the own camera (or a shared screen) with a viewing policy, keeps the requests
// to watch it and its viewers, and shows the cameras of others the user was let in to watch. The service
// keeps the list of publishers and enforces each policy; this engine follows what it is told.
//
// Publishing is reserved first (webcam:publish) and only then produced, so a refusal (cooldown, service
// paused, room rule) costs no media. A stop starts a 3-second cooldown here as well as on the service, and
// every way out of a publication that was reserved tells the service (webcam:unpublish), except a session
// that never reserved one. Tracks belong to the caller: the engine never stops a stream it was given.
//
// One engine per window (`useRoomWebcam`), installed on first use; its listeners live as long as the window.
// It tears itself down when the store's session ends ("left", "kicked", "idle").
import { effectScope, ref, shallowReactive, shallowRef, type Ref, type ShallowRef } from 'vue'
import type { Device, types } from 'mediasoup-client'
import { SOCKET_EVENTS, useRoomSession, useSocket, type SessionState, type SocketLike } from '@/realtime'
import { createEngineCore } from './engineCore'
import { closeQuietly, leaveWhenSessionEnds, listenWhileInScope } from './engineScope'
import { createLogger, type MediaLogger } from './logger'
import { mediaRequest, NO_ANSWER_CODE } from './signalling'
import { publishEncoding, tunedScreenParameters, type PublishKind } from './webcamEncodings'
import { createWebcamViewing, stringField, type ViewerStatus, type WatchedCamera } from './webcamViewing'

export type WebcamPolicy = 'ask' | 'accept' | 'reject'
export type { ViewerStatus } from './webcamViewing'

export const WEBCAM_COOLDOWN_MS = 3000
/**
 * How long a reservation may go unanswered. The camera is on meanwhile, so a service that never answers
 * must not keep it on (and its light lit) for nothing.
 */
export const WEBCAM_PUBLISH_TIMEOUT_MS = 15_000
const POLICIES: readonly string[] = ['ask', 'accept', 'reject']

export const isWebcamPolicy = (value: unknown): value is WebcamPolicy => typeof value === 'string' && POLICIES.includes(value)

export interface ViewRequest {
  requestId: string
  viewerClientId: string
  viewerUsername: string
  /** When it arrived (ms). */
  timestamp: number
}

export interface WebcamViewer {
  viewerClientId: string
  viewerUsername: string
}

/** A publication that could not start; a cooldown or a paused service says so in its fields. */
export class WebcamPublishError extends Error {
  cooldownMs?: number
  paused?: boolean
  pausedMessage?: string
  /** The service never answered the reservation. */
  noAnswer?: boolean

  constructor(
    message: string,
    fields: Partial<Pick<WebcamPublishError, 'cooldownMs' | 'paused' | 'pausedMessage' | 'noAnswer'>> = {},
  ) {
    super(message)
    this.name = 'WebcamPublishError'
    Object.assign(this, fields)
  }
}

export interface PublishOptions {
  stream: MediaStream
  policy?: unknown
  kind?: PublishKind
}

/** What the engine reads of the room session store. */
export interface WebcamSession {
  readonly state: SessionState
}

export interface RoomWebcamDeps {
  socket: SocketLike
  session: WebcamSession
  createDevice?: () => Device
  logger?: MediaLogger
  now?: () => number
  /** Wraps a consumer's track for a video element; tests pass a fake. */
  streamOf?: (track: MediaStreamTrack) => MediaStream
  /** Counts a consumer's decoded frames; tests pass a fake. */
  framesOf?: (consumer: types.Consumer) => Promise<number>
}

export interface WebcamEngine {
  readonly isPublishing: Readonly<Ref<boolean>>
  readonly localStream: Readonly<ShallowRef<MediaStream | null>>
  readonly policy: Readonly<Ref<WebcamPolicy>>
  readonly incomingRequests: Readonly<Ref<readonly ViewRequest[]>>
  readonly activeViewers: Readonly<Ref<readonly WebcamViewer[]>>
  /** No new publication before this time (ms since the epoch). */
  readonly webcamCooldownUntil: Readonly<Ref<number>>
  readonly WEBCAM_COOLDOWN_MS: number
  /** Publisher client id → the stream of its camera being watched. */
  readonly remoteStreams: ReadonlyMap<string, MediaStream>
  /** Publisher client id → the state of the own request to watch it. */
  readonly viewerStatuses: ReadonlyMap<string, ViewerStatus>
  readonly pausedPublishers: ReadonlySet<string>
  /** Publishers whose watched camera has stopped delivering frames (its last picture would stand still). */
  readonly stalledPublishers: ReadonlySet<string>
  /** Publishes the stream's first video track; rejects with a WebcamPublishError (or another error). */
  startPublishing(options: PublishOptions): Promise<void>
  stopPublishing(): void
  updatePolicy(policy: unknown): void
  respondToRequest(requestId: string, accepted: boolean): void
  kickViewer(viewerClientId: string): void
  requestView(publisherClientId: string): void
  stopViewing(publisherClientId: string): void
  leaveRoom(): void
}

type ScreenSender = Pick<RTCRtpSender, 'getParameters' | 'setParameters'>

export function createRoomWebcam(deps: RoomWebcamDeps): WebcamEngine {
  const { socket, session } = deps
  const log = deps.logger ?? createLogger('webcam')
  const now = deps.now ?? Date.now
  const streamOf = deps.streamOf ?? ((track: MediaStreamTrack) => new MediaStream([track]))

  const isPublishing = ref(false)
  const localStream = shallowRef<MediaStream | null>(null)
  const policy = ref<WebcamPolicy>('ask')
  const incomingRequests = ref<ViewRequest[]>([])
  const activeViewers = ref<WebcamViewer[]>([])
  const webcamCooldownUntil = ref(0)
  const remoteStreams = shallowReactive(new Map<string, MediaStream>())
  const viewerStatuses = shallowReactive(new Map<string, ViewerStatus>())
  const pausedPublishers = shallowReactive(new Set<string>())
  const stalledPublishers = shallowReactive(new Set<string>())

  const core = createEngineCore<WatchedCamera>({
    name: 'webcam',
    socket,
    produceEvent: SOCKET_EVENTS.WEBCAM_PRODUCE,
    consumeEvent: SOCKET_EVENTS.WEBCAM_CONSUME,
    createDevice: deps.createDevice,
    logger: log,
    release: ({ data }) => {
      data.stopWatch()
      if (remoteStreams.get(data.publisherClientId) === data.stream) remoteStreams.delete(data.publisherClientId)
    },
  })
  const viewing = createWebcamViewing({
    socket,
    core,
    remoteStreams,
    viewerStatuses,
    stalledPublishers,
    streamOf,
    framesOf: deps.framesOf,
    now,
  })

  // Every start and stop bumps `publishRun`; a start that finds it changed drops what it obtained, so a slow
  // reservation or transport never revives a publication that was stopped (or torn down) meanwhile.
  let publishRun = 0
  let producer: types.Producer | null = null

  function closeProducer(): void {
    const closing = producer
    producer = null
    closeQuietly(closing)
  }

  function unpublish(): void {
    socket.emit(SOCKET_EVENTS.WEBCAM_UNPUBLISH, {})
  }

  function clearPublication(): void {
    isPublishing.value = false
    localStream.value = null
    incomingRequests.value = []
    activeViewers.value = []
  }

  async function tuneScreenSender(sender: ScreenSender | undefined): Promise<void> {
    if (!sender) return
    try {
      const tuned = tunedScreenParameters(sender.getParameters())
      if (tuned) await sender.setParameters(tuned)
    } catch (error) {
      log.debug('screen sender parameters not taken', error)
    }
  }

  async function startPublishing({ stream, policy: wanted, kind = 'camera' }: PublishOptions): Promise<void> {
    if (isPublishing.value) return
    const left = webcamCooldownUntil.value - now()
    if (left > 0) throw new WebcamPublishError('webcam cooldown', { cooldownMs: left })
    const track = stream.getVideoTracks()[0]
    if (!track) throw new Error('no video track on supplied stream')

    const run = ++publishRun
    isPublishing.value = true
    localStream.value = stream
    if (isWebcamPolicy(wanted)) policy.value = wanted

    const reply = await mediaRequest(socket, SOCKET_EVENTS.WEBCAM_PUBLISH, { policy: policy.value }, WEBCAM_PUBLISH_TIMEOUT_MS)
    if (run !== publishRun) throw new Error('publish cancelled')
    if (!reply.ok) {
      isPublishing.value = false
      localStream.value = null
      const error = (reply.error ?? {}) as { code?: unknown; message?: unknown; cooldownMs?: unknown; paused?: unknown }
      if (error.code === NO_ANSWER_CODE) {
        // The reservation may still be made late: the release sent after it undoes it, in order.
        unpublish()
        throw new WebcamPublishError('publish not answered', { noAnswer: true })
      }
      const message = typeof error.message === 'string' && error.message !== '' ? error.message : null
      if (typeof error.cooldownMs === 'number' && error.cooldownMs > 0) {
        webcamCooldownUntil.value = now() + error.cooldownMs
        throw new WebcamPublishError('webcam cooldown', { cooldownMs: error.cooldownMs })
      }
      if (error.paused) {
        throw new WebcamPublishError('webcam paused', { paused: true, pausedMessage: message ?? 'publish reserve failed' })
      }
      throw new WebcamPublishError(message ?? 'publish reserve failed')
    }

    try {
      const transport = await core.getTransport('send')
      if (run !== publishRun) throw new Error('publish cancelled')
      try {
        track.contentHint = 'motion'
      } catch {
        // A track that takes no hint is sent as it is.
      }
      const produced = await transport.produce({ track, ...publishEncoding(kind), stopTracks: false })
      if (run !== publishRun) {
        produced.close()
        throw new Error('publish cancelled')
      }
      producer = produced
      if (kind === 'screen') await tuneScreenSender(produced.rtpSender)
      produced.observer.on('close', () => {
        if (producer === produced) producer = null
      })
      produced.on('transportclose', () => {
        if (producer === produced) producer = null
      })
      produced.on('trackended', () => {
        if (producer === produced) stopPublishing()
      })
    } catch (error) {
      if (run === publishRun) {
        closeProducer()
        unpublish()
        clearPublication()
      }
      throw error
    }
  }

  function stopPublishing(): void {
    publishRun += 1
    closeProducer()
    if (isPublishing.value) {
      unpublish()
      webcamCooldownUntil.value = now() + WEBCAM_COOLDOWN_MS
    }
    clearPublication()
  }

  function leaveRoom(): void {
    publishRun += 1
    if (isPublishing.value) {
      try {
        unpublish()
      } catch {
        // The session is ending anyway.
      }
    }
    closeProducer()
    clearPublication()
    core.close()
    viewing.clear()
    pausedPublishers.clear()
  }

  // --- the publisher's audience ------------------------------------------------------------------------------

  function onRequestIncoming(payload: unknown): void {
    const requestId = stringField(payload, 'requestId')
    if (!requestId || !isPublishing.value) return
    const listed = incomingRequests.value.some((r) => r.requestId === requestId)
    if ((payload as { cancelled?: unknown }).cancelled) {
      if (listed) incomingRequests.value = incomingRequests.value.filter((r) => r.requestId !== requestId)
      return
    }
    const viewerClientId = stringField(payload, 'viewerClientId')
    if (listed || !viewerClientId) return
    const viewerUsername = stringField(payload, 'viewerUsername') ?? ''
    incomingRequests.value = [...incomingRequests.value, { requestId, viewerClientId, viewerUsername, timestamp: now() }]
  }

  function onViewerJoined(payload: unknown): void {
    const viewerClientId = stringField(payload, 'viewerClientId')
    if (!viewerClientId || activeViewers.value.some((v) => v.viewerClientId === viewerClientId)) return
    activeViewers.value = [...activeViewers.value, { viewerClientId, viewerUsername: stringField(payload, 'viewerUsername') ?? '' }]
  }

  function onViewerLeft(payload: unknown): void {
    const viewerClientId = stringField(payload, 'viewerClientId')
    if (viewerClientId) activeViewers.value = activeViewers.value.filter((v) => v.viewerClientId !== viewerClientId)
  }

  const onPaused = (paused: boolean) => (payload: unknown) => {
    const publisherClientId = stringField(payload, 'publisherClientId')
    if (!publisherClientId) return
    if (paused) pausedPublishers.add(publisherClientId)
    else pausedPublishers.delete(publisherClientId)
  }

  const listeners: Array<[string, (payload: unknown) => void]> = [
    [SOCKET_EVENTS.WEBCAM_VIEW_REQUEST_INCOMING, onRequestIncoming],
    [SOCKET_EVENTS.WEBCAM_VIEWER_JOINED, onViewerJoined],
    [SOCKET_EVENTS.WEBCAM_VIEWER_LEFT, onViewerLeft],
    [SOCKET_EVENTS.WEBCAM_PAUSED, onPaused(true)],
    [SOCKET_EVENTS.WEBCAM_RESUMED, onPaused(false)],
    ...viewing.listeners,
  ]
  listenWhileInScope(socket, listeners)
  leaveWhenSessionEnds(session, leaveRoom)

  return {
    isPublishing,
    localStream,
    policy,
    incomingRequests,
    activeViewers,
    webcamCooldownUntil,
    WEBCAM_COOLDOWN_MS,
    remoteStreams,
    viewerStatuses,
    pausedPublishers,
    stalledPublishers,
    startPublishing,
    stopPublishing,
    updatePolicy(next) {
      if (!isWebcamPolicy(next)) return
      policy.value = next
      if (isPublishing.value) socket.emit(SOCKET_EVENTS.WEBCAM_POLICY_UPDATE, { policy: next })
    },
    respondToRequest(requestId, accepted) {
      socket.emit(SOCKET_EVENTS.WEBCAM_VIEW_REQUEST_RESPONSE, { requestId, accepted: Boolean(accepted) })
      incomingRequests.value = incomingRequests.value.filter((r) => r.requestId !== requestId)
    },
    kickViewer(viewerClientId) {
      if (!viewerClientId) return
      socket.emit(SOCKET_EVENTS.WEBCAM_KICK_VIEWER, { viewerClientId })
      activeViewers.value = activeViewers.value.filter((v) => v.viewerClientId !== viewerClientId)
    },
    requestView: viewing.requestView,
    stopViewing: viewing.stopViewing,
    leaveRoom,
  }
}

let windowWebcam: WebcamEngine | null = null

/**
 * The window's webcam engine, installed by the first call. Its listeners and watcher run in a scope of their
 * own, so they outlive the component that asked first.
 */
export function useRoomWebcam(): WebcamEngine {
  if (!windowWebcam) {
    const { socket } = useSocket()
    const session = useRoomSession()
    windowWebcam = effectScope(true).run(() => createRoomWebcam({ socket, session }))!
  }
  return windowWebcam
}

/** The window's engine when something has used it, else null (a teardown need not create one). */
export const installedRoomWebcam = (): WebcamEngine | null => windowWebcam
