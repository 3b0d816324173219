// The watching half of the webcam engine: the own requests to watch other members' cameras, each with its
// status, and the consumers of the cameras the user was let in to watch. A reply about a publisher this
// window never asked for is ignored (the service's own "waiting" excepted), so a stray or replayed answer
// cannot open a camera nobody chose to watch.
//
// A watched camera whose frames stop (the publisher's window gone without a goodbye, a path that stalls)
// keeps its last picture on screen: the consumer stays open and the track stays live. So each watched camera
// counts its decoded frames once a second, and one that decoded nothing for a few seconds is reported as
// stalled until frames come again.
import type { types } from 'mediasoup-client'
import { SOCKET_EVENTS, type SocketLike } from '@/realtime'
import type { EngineCore } from './engineCore'

export type ViewerStatus = 'waiting' | 'accepted' | 'rejected' | 'stopped' | 'kicked'

/** How often a watched camera's decoded frames are counted. */
export const FRAME_CHECK_MS = 1_000
/** A watched camera without a new frame for this long counts as stalled. */
export const FRAMES_STALLED_MS = 3_000

/** What a consumer of a watched camera carries. */
export interface WatchedCamera {
  publisherClientId: string
  stream: MediaStream
  /** Ends the counting of its frames. */
  stopWatch(): void
}

export interface WebcamViewingDeps {
  socket: SocketLike
  core: EngineCore<WatchedCamera>
  remoteStreams: Map<string, MediaStream>
  viewerStatuses: Map<string, ViewerStatus>
  /** Publishers whose watched camera has stopped delivering frames. */
  stalledPublishers: Set<string>
  streamOf(track: MediaStreamTrack): MediaStream
  /** The frames the consumer has decoded so far; tests pass a fake. */
  framesOf?(consumer: types.Consumer): Promise<number>
  now(): number
}

/** Frames decoded by a consumer, as its receiver's statistics count them (bytes where frames are not counted). */
export async function decodedFrames(consumer: types.Consumer): Promise<number> {
  let total = 0
  ;(await consumer.getStats()).forEach((entry: { type?: string; framesDecoded?: number; bytesReceived?: number }) => {
    if (entry.type === 'inbound-rtp') total += entry.framesDecoded ?? entry.bytesReceived ?? 0
  })
  return total
}

/** A non-empty text field of a server event's payload, else null (every listener keys on one). */
export const stringField = (payload: unknown, key: string): string | null => {
  const value = (payload as Record<string, unknown> | null)?.[key]
  return typeof value === 'string' && value !== '' ? value : null
}

export function createWebcamViewing(deps: WebcamViewingDeps) {
  const { socket, core, remoteStreams, viewerStatuses, stalledPublishers, streamOf, now } = deps
  const framesOf = deps.framesOf ?? decodedFrames

  /** Counts the camera's frames until stopped; the publisher is stalled while none come. */
  function watchFrames(publisherClientId: string, consumer: types.Consumer): () => void {
    let counted = -1
    let changedAt = now()
    let stopped = false
    let checking = false
    const timer = setInterval(() => {
      if (checking) return
      checking = true
      framesOf(consumer)
        .then((frames) => {
          if (stopped) return
          if (frames !== counted) {
            counted = frames
            changedAt = now()
            stalledPublishers.delete(publisherClientId)
          } else if (now() - changedAt >= FRAMES_STALLED_MS) {
            stalledPublishers.add(publisherClientId)
          }
        })
        .catch(() => undefined)
        .finally(() => {
          checking = false
        })
    }, FRAME_CHECK_MS)
    return () => {
      stopped = true
      clearInterval(timer)
      stalledPublishers.delete(publisherClientId)
    }
  }

  /** Closes every consumer of one publisher's camera (its stream goes with them). */
  function closePublisher(publisherClientId: string): void {
    for (const [key, entry] of [...core.consumers]) {
      if (entry.data.publisherClientId === publisherClientId) core.closeConsumer(key)
    }
    remoteStreams.delete(publisherClientId)
  }

  async function consumeCamera(publisherClientId: string, producerId: string): Promise<void> {
    const entry = await core.consume({
      key: producerId,
      producerId,
      attach: (consumer: types.Consumer) => ({
        publisherClientId,
        stream: streamOf(consumer.track),
        stopWatch: watchFrames(publisherClientId, consumer),
      }),
    })
    if (!entry) return
    // The request was withdrawn (or answered otherwise) while the consumer was set up.
    if (viewerStatuses.get(publisherClientId) !== 'accepted') {
      core.closeConsumer(producerId)
      return
    }
    remoteStreams.set(publisherClientId, entry.data.stream)
  }

  function onAccepted(payload: unknown): void {
    const publisherClientId = stringField(payload, 'publisherClientId')
    if (!publisherClientId || !viewerStatuses.has(publisherClientId)) return
    viewerStatuses.set(publisherClientId, 'accepted')
    const producerId = stringField(payload, 'producerId')
    if (producerId) void consumeCamera(publisherClientId, producerId)
  }

  const onAnswer = (status: 'rejected' | 'kicked') => (payload: unknown) => {
    const publisherClientId = stringField(payload, 'publisherClientId')
    if (!publisherClientId || !viewerStatuses.has(publisherClientId)) return
    viewerStatuses.set(publisherClientId, status)
    if (status === 'kicked') closePublisher(publisherClientId)
  }

  function onWaiting(payload: unknown): void {
    const publisherClientId = stringField(payload, 'publisherClientId')
    if (publisherClientId) viewerStatuses.set(publisherClientId, 'waiting')
  }

  function onProducerClosed(payload: unknown): void {
    const producerId = stringField(payload, 'producerId')
    const publisherClientId =
      (producerId ? core.consumers.get(producerId)?.data.publisherClientId : null) ?? stringField(payload, 'publisherClientId')
    if (producerId) core.closeConsumer(producerId)
    if (!publisherClientId) return
    remoteStreams.delete(publisherClientId)
    if (viewerStatuses.has(publisherClientId)) viewerStatuses.set(publisherClientId, 'stopped')
  }

  return {
    listeners: [
      [SOCKET_EVENTS.WEBCAM_VIEW_ACCEPTED, onAccepted],
      [SOCKET_EVENTS.WEBCAM_VIEW_REJECTED, onAnswer('rejected')],
      [SOCKET_EVENTS.WEBCAM_VIEW_KICKED, onAnswer('kicked')],
      [SOCKET_EVENTS.WEBCAM_VIEW_WAITING, onWaiting],
      [SOCKET_EVENTS.WEBCAM_PRODUCER_CLOSED, onProducerClosed],
    ] as Array<[string, (payload: unknown) => void]>,

    requestView(publisherClientId: string): void {
      if (!publisherClientId) return
      viewerStatuses.set(publisherClientId, 'waiting')
      socket.emit(SOCKET_EVENTS.WEBCAM_VIEW_REQUEST, { publisherClientId })
    },

    stopViewing(publisherClientId: string): void {
      if (!publisherClientId) return
      socket.emit(SOCKET_EVENTS.WEBCAM_VIEW_STOP, { publisherClientId })
      viewerStatuses.delete(publisherClientId)
      closePublisher(publisherClientId)
    },

    /** Forgets every request and stream (the consumers close with the engine's core). */
    clear(): void {
      remoteStreams.clear()
      viewerStatuses.clear()
      stalledPublishers.clear()
    },
  }
}
