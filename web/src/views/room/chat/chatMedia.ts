// The chat's pictures and voice notes: a picture opened at full size in its dialog, and voice notes played one
// at a time (starting one pauses any other; pressing the playing one pauses it).
import { ref, shallowRef } from 'vue'
import type { ChatEntry } from './chatEntries'
import type { ChatAudio } from './chatTypes'

function browserAudio(src: string): ChatAudio {
  return new Audio(src)
}

export function createChatMedia(createAudio: (src: string) => ChatAudio = browserAudio) {
  const showImageModal = ref(false)
  const modalImageUrl = ref('')
  function openImageModal(url: string): void {
    if (!url) return
    modalImageUrl.value = url
    showImageModal.value = true
  }
  const closeImageModal = () => {
    showImageModal.value = false
    modalImageUrl.value = ''
  }

  const playingVoiceMessages = shallowRef<ReadonlyMap<string | number, ChatAudio>>(new Map())
  const isPlaying = (id: string | number) => playingVoiceMessages.value.has(id)

  function stopMedia(): void {
    for (const audio of playingVoiceMessages.value.values()) {
      try {
        audio.pause()
      } catch {
        // Already gone.
      }
    }
    playingVoiceMessages.value = new Map()
  }

  function togglePlayVoiceMessage(entry: ChatEntry): void {
    const wasPlaying = isPlaying(entry.id)
    stopMedia()
    if (wasPlaying || !entry.voiceUrl) return
    const audio = createAudio(entry.voiceUrl)
    audio.addEventListener('ended', () => {
      if (playingVoiceMessages.value.get(entry.id) === audio) playingVoiceMessages.value = new Map()
    })
    playingVoiceMessages.value = new Map([[entry.id, audio]])
    try {
      Promise.resolve(audio.play()).catch(() => {
        if (playingVoiceMessages.value.get(entry.id) === audio) playingVoiceMessages.value = new Map()
      })
    } catch {
      playingVoiceMessages.value = new Map()
    }
  }

  return {
    showImageModal,
    modalImageUrl,
    openImageModal,
    closeImageModal,
    togglePlayVoiceMessage,
    isPlaying,
    stopMedia,
  }
}

export type ChatMedia = ReturnType<typeof createChatMedia>
