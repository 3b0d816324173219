// The watching half of the webcam engine: the own requests to watch other members' cameras, each with its
// status, and the consumers of the cameras the user was let in to watch. A reply about a publisher this
// window never asked for is ignored (the service's own "waiting" excepted), so a stray or replayed answer
// cannot open a camera nobody chose to watch.
import type { types } from 'mediasoup-client'
import { SOCKET_EVENTS, type SocketLike } from '@/realtime'
import type { EngineCore } from './engineCore'

export type ViewerStatus = 'waiting' | 'accepted' | 'rejected' | 'stopped' | 'kicked'

/** What a consumer of a watched camera carries. */
export interface WatchedCamera {
  publisherClientId: string
  stream: MediaStream
}

export interface WebcamViewingDeps {
  socket: SocketLike
  core: EngineCore<WatchedCamera>
  remoteStreams: Map<string, MediaStream>
  viewerStatuses: Map<string, ViewerStatus>
  streamOf(track: MediaStreamTrack): MediaStream
}

/** A non-empty text field of a server event's payload, else null (every listener keys on one). */
export const stringField = (payload: unknown, key: string): string | null => {
  const value = (payload as Record<string, unknown> | null)?.[key]
  return typeof value === 'string' && value !== '' ? value : null
}

export function createWebcamViewing({ socket, core, remoteStreams, viewerStatuses, streamOf }: WebcamViewingDeps) {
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
      attach: (consumer: types.Consumer) => ({ publisherClientId, stream: streamOf(consumer.track) }),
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
    },
  }
}
