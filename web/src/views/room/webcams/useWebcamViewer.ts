// The viewer's side of the room page: the window that shows another member's camera once the member lets
// the user watch. It is opened from the member menu and asks the engine to view; a rejection closes it with
// a notice. One camera is watched at a time: opening another publisher's camera withdraws the first request.
import { computed, reactive, ref, watch } from 'vue'
import type { WebcamEngine } from '../media'
import { viewerBody, type ViewerSize } from './webcamRules'

export interface WebcamViewerDeps {
  engine: WebcamEngine
  t: (key: string) => string
  error(title: string, body: string): void
}

export interface ViewTarget {
  clientId: string
  name: string
}

export function createWebcamViewer({ engine, t, error }: WebcamViewerDeps) {
  const webcamViewerModal = reactive({ show: false, publisherClientId: null as string | null, publisherName: '' })
  const webcamViewerSize = ref<ViewerSize>(1)
  const publisher = () => webcamViewerModal.publisherClientId
  const webcamViewerStatus = computed(() => (publisher() ? (engine.viewerStatuses.get(publisher()!) ?? null) : null))
  const webcamViewerStream = computed(() => (publisher() ? (engine.remoteStreams.get(publisher()!) ?? null) : null))
  const webcamViewerIsPaused = computed(() => (publisher() ? engine.pausedPublishers.has(publisher()!) : false))
  // Frames that stop show as connecting, not as a picture standing still; a pause has its own scrim.
  const webcamViewerStalled = computed(() =>
    publisher() ? engine.stalledPublishers.has(publisher()!) && !webcamViewerIsPaused.value : false,
  )
  const webcamViewerBody = computed(() =>
    viewerBody(webcamViewerStatus.value, webcamViewerStream.value !== null && !webcamViewerStalled.value),
  )

  function stopViewing(clientId: string | null): void {
    if (!clientId) return
    try {
      engine.stopViewing(clientId)
    } catch {
      // The window closes whatever the engine says.
    }
  }

  function openWebcamViewer(target: ViewTarget): void {
    if (!target.clientId) return
    if (webcamViewerModal.show && publisher() !== target.clientId) stopViewing(publisher())
    Object.assign(webcamViewerModal, { show: true, publisherClientId: target.clientId, publisherName: target.name })
    try {
      engine.requestView(target.clientId)
    } catch {
      // The window shows the request's state as the engine keeps it.
    }
  }

  function closeWebcamViewer(): void {
    stopViewing(publisher())
    Object.assign(webcamViewerModal, { show: false, publisherClientId: null, publisherName: '' })
  }

  watch(webcamViewerStatus, (status) => {
    if (status !== 'rejected' || !webcamViewerModal.show) return
    error(t('chat.room.toast.watchDeclined'), t('chat.room.toast.watchDeclinedBody'))
    closeWebcamViewer()
  })

  return {
    webcamViewerModal,
    webcamViewerSize,
    webcamViewerStatus,
    webcamViewerStream,
    webcamViewerIsPaused,
    webcamViewerBody,
    openWebcamViewer,
    closeWebcamViewer,
    setWebcamViewerSize(size: ViewerSize): void {
      webcamViewerSize.value = size
    },
  }
}

export type WebcamViewer = ReturnType<typeof createWebcamViewer>
