// The composer's voice note: recording one (at most VOICE_NOTE_MAX_SEC, with its running time), the recorded
// note waiting to be sent, and playing it back before sending.
import { ref, shallowRef } from 'vue'
import { clockSeconds, formatClock } from '../chatEntries'
import type { ChatAudio, ChatNotifier } from '../chatTypes'
import type { Translate } from '../richText'
import type { VoiceCapture } from './voiceCapture'

export const VOICE_NOTE_MAX_SEC = 120
const MAX_DURATION_NOTICE_MS = 100
const RECORDING_TICK_MS = 1_000

export interface ObjectUrls {
  create(blob: Blob): string
  revoke(url: string): void
}

export interface VoiceNoteDeps {
  startCapture(): Promise<VoiceCapture>
  notify: Pick<ChatNotifier, 'info' | 'warning'>
  t: Translate
  objectUrls: ObjectUrls
  createAudio(src: string): ChatAudio
  now(): number
}

export function createVoiceNote(deps: VoiceNoteDeps) {
  const { t } = deps
  const isRecording = ref(false)
  const recordingTime = ref('0:00')
  const recordedVoiceBlob = shallowRef<Blob | null>(null)
  const isPreviewPlaying = ref(false)
  let capture: VoiceCapture | null = null
  let stopping: Promise<void> | null = null
  let recordingStartedAt = 0
  let recordingTimer: ReturnType<typeof setInterval> | null = null
  let preview: ChatAudio | null = null
  let previewUrl = ''

  function clearRecordingTimer(): void {
    if (recordingTimer !== null) clearInterval(recordingTimer)
    recordingTimer = null
  }

  /** Stops the running recording; the note becomes the recorded voice note. */
  function stopRecording(): Promise<void> {
    if (stopping) return stopping
    clearRecordingTimer()
    const running = capture
    capture = null
    isRecording.value = false
    if (!running) return Promise.resolve()
    stopping = running
      .stop()
      .then((blob) => {
        recordedVoiceBlob.value = blob.size > 0 ? blob : null
      })
      .catch(() => {
        recordedVoiceBlob.value = null
      })
      .finally(() => {
        stopping = null
      })
    return stopping
  }

  function tickRecording(): void {
    const seconds = Math.floor((deps.now() - recordingStartedAt) / 1000)
    recordingTime.value = formatClock(Math.min(seconds, VOICE_NOTE_MAX_SEC))
    if (seconds < VOICE_NOTE_MAX_SEC) return
    void stopRecording()
    setTimeout(
      () => deps.notify.info(t('chat.room.toast.voiceMaxDurationTitle'), t('chat.room.toast.voiceMaxDurationBody')),
      MAX_DURATION_NOTICE_MS,
    )
  }

  async function startRecording(): Promise<void> {
    let started: VoiceCapture
    try {
      started = await deps.startCapture()
    } catch {
      deps.notify.warning(t('chat.room.toast.micPermissionTitle'), t('chat.room.toast.micPermissionBody'))
      return
    }
    deleteVoicePreview()
    capture = started
    isRecording.value = true
    recordingStartedAt = deps.now()
    recordingTime.value = formatClock(0)
    recordingTimer = setInterval(tickRecording, RECORDING_TICK_MS)
  }

  function toggleRecording(): Promise<void> {
    if (isRecording.value) return stopRecording()
    if (stopping) return stopping
    return startRecording()
  }

  function stopPreview(): void {
    try {
      preview?.pause()
    } catch {
      // Already stopped.
    }
    preview = null
    isPreviewPlaying.value = false
  }

  function togglePreviewPlayback(): void {
    const blob = recordedVoiceBlob.value
    if (!blob) return
    if (isPreviewPlaying.value) {
      stopPreview()
      return
    }
    if (!previewUrl) previewUrl = deps.objectUrls.create(blob)
    const audio = deps.createAudio(previewUrl)
    preview = audio
    audio.addEventListener('ended', () => {
      if (preview === audio) stopPreview()
    })
    isPreviewPlaying.value = true
    Promise.resolve(audio.play()).catch(() => {
      if (preview === audio) stopPreview()
    })
  }

  function deleteVoicePreview(): void {
    stopPreview()
    if (previewUrl) deps.objectUrls.revoke(previewUrl)
    previewUrl = ''
    recordedVoiceBlob.value = null
  }

  /** The recorded note and its length in seconds, taken out of the preview; null without one. */
  function takeNote(): { blob: Blob; duration: number } | null {
    const blob = recordedVoiceBlob.value
    const duration = clockSeconds(recordingTime.value)
    deleteVoicePreview()
    return blob ? { blob, duration } : null
  }

  /** A note that did not reach the room comes back to the preview, unless another one is recorded or recording. */
  function putBack(note: { blob: Blob; duration: number }): void {
    if (isRecording.value || stopping || recordedVoiceBlob.value) return
    recordedVoiceBlob.value = note.blob
    recordingTime.value = formatClock(note.duration)
  }

  /** Abandons a running recording and the recorded note (the page goes away). */
  function dispose(): void {
    clearRecordingTimer()
    const running = capture
    capture = null
    isRecording.value = false
    running?.cancel()
    deleteVoicePreview()
  }

  return {
    isRecording,
    recordingTime,
    recordedVoiceBlob,
    isPreviewPlaying,
    toggleRecording,
    stopRecording,
    /** The stop in progress, while the recorder hands over its last piece. */
    pendingStop: () => stopping,
    togglePreviewPlayback,
    deleteVoicePreview,
    takeNote,
    putBack,
    dispose,
  }
}

export type VoiceNote = ReturnType<typeof createVoiceNote>
