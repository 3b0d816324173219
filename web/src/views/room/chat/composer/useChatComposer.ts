// The composer of the room chat: the text field with its typing announcement, the emoji picker, one picked
// image and one recorded voice note. One press of send sends exactly one kind, in a fixed order: a running
// recording is stopped and sent, else a recorded note, else a picked image, else the text. Texts and voice
// notes appear when the service echoes them; an image appears at once as an own line that takes the service's
// id when the send is acknowledged (and disappears when it fails).
import { computed, ref, shallowRef, watch } from 'vue'
import type { AckReply, RoomSession } from '@/realtime'
import { isCssColour } from '../../cssColour'
import { isInside, type Popups } from '../../shell/popups'
import { clockSeconds, formatClock, type ChatEntry } from '../chatEntries'
import { emojiCode, EMOJI_TABS } from '../emoji'
import type { Translate } from '../richText'
import type { ChatAudio, ChatNotifier, RoomChat } from '../useRoomChat'
import { PUBLIC_TAB } from '../useRoomChat'
import { ackFailureOf, imageFailureNotice, uploadFailureOf, UploadRefused, type SendFailure } from './uploadFailure'
import type { VoiceCapture } from './voiceCapture'

export const CHAT_TEXT_MAX = 250
export const VOICE_NOTE_MAX_SEC = 120
export const TYPING_IDLE_MS = 2_500
export const TEXT_SEND_INTERVAL_MS = 1_000
const SEND_FLASH_MS = 320
const SEND_AFTER_STOP_MS = 200
const MAX_DURATION_NOTICE_MS = 100
const FOCUS_AFTER_EMOJI_MS = 10
const RECORDING_TICK_MS = 1_000
export const EMOJI_PICKER_CLASS = 'emoji-picker'

/** Account types that may send images and voice notes (besides the owner, root and VIPs). */
const MEDIA_TYPES = ['member', 'admin', 'superadmin', 'master', 'mastergirl']

export type ComposerChat = Pick<
  RoomChat,
  'activeTab' | 'isRecipientGone' | 'appendOwnLine' | 'updateOwnLine' | 'removeOwnLine' | 'requestEndScroll' | 'resetNewCount' | 'newEntryKey'
>

export interface ComposerUser {
  accountType: string
  isRoomOwner: boolean
  isRootAccount: boolean
}

export interface ComposerDeps {
  store: Pick<RoomSession, 'you' | 'sendMessage' | 'sendDM' | 'sendTyping'>
  chat: ComposerChat
  currentUser(): ComposerUser
  /** The personal bold and colour choice. */
  settings(): { textBold: boolean; textColor: string }
  upload(file: Blob, fileName: string): Promise<{ data?: unknown }>
  /** A service path made absolute; a web address unchanged. */
  imageUrl(path: string): string
  notify: ChatNotifier
  t: Translate
  popups: Popups
  startCapture(): Promise<VoiceCapture>
  readDataUrl(blob: Blob): Promise<string>
  shrink(file: File): Promise<File>
  objectUrls?: { create(blob: Blob): string; revoke(url: string): void }
  createAudio?(src: string): ChatAudio
  now?(): number
  random?(): number
}

/** The first `max` characters, without leaving half of a surrogate pair at the end. */
export function cutText(text: string, max = CHAT_TEXT_MAX): string {
  if (text.length <= max) return text
  const cut = text.slice(0, max)
  const last = cut.charCodeAt(cut.length - 1)
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)

const browserObjectUrls = {
  create: (blob: Blob) => URL.createObjectURL(blob),
  revoke: (url: string) => URL.revokeObjectURL(url),
}

export function createChatComposer(deps: ComposerDeps) {
  const { store, chat, t } = deps
  const now = () => (deps.now ? deps.now() : Date.now())
  const random = () => (deps.random ? deps.random() : Math.random())
  const objectUrls = deps.objectUrls ?? browserObjectUrls
  const createAudio = deps.createAudio ?? ((src: string) => new Audio(src))
  const tab = () => chat.activeTab.value
  const isPublic = () => tab() === PUBLIC_TAB

  const newMessage = ref('')
  const sendFlash = ref(false)
  let flashTimer: ReturnType<typeof setTimeout> | null = null
  let inputEl: HTMLTextAreaElement | null = null

  // --- what may be sent ----------------------------------------------------------------------------
  const canSendMediaInRoom = computed(() => {
    const user = deps.currentUser()
    const vipId = store.you?.vip?.id
    const isVip = vipId !== undefined && vipId !== null && vipId !== ''
    return user.isRoomOwner || user.isRootAccount || isVip || MEDIA_TYPES.includes(user.accountType)
  })

  /** Why the text field is disabled, or null. */
  const inputBlockedBy = computed<'userLeft' | 'mutedFromChat' | 'mutedFromPrivate' | null>(() => {
    const mutes = store.you?.mutes
    if (!isPublic()) {
      if (chat.isRecipientGone(tab())) return 'userLeft'
      if (mutes?.private) return 'mutedFromPrivate'
      return null
    }
    return mutes?.text ? 'mutedFromChat' : null
  })
  const inputPlaceholder = computed(() => t(`chat.room.chatInput.${inputBlockedBy.value ?? 'placeholder'}`))

  /** The text field in the personal bold and colour, at 15 pixels. */
  const fieldStyle = computed(() => {
    const { textBold, textColor } = deps.settings()
    const style: Record<string, string> = { fontWeight: textBold ? '600' : '400', fontSize: '15px' }
    if (isCssColour(textColor)) style.color = textColor
    return style
  })

  // --- typing ----------------------------------------------------------------------------------------
  let typingSent = false
  let idleTimer: ReturnType<typeof setTimeout> | null = null

  function stopTyping(): void {
    if (idleTimer !== null) clearTimeout(idleTimer)
    idleTimer = null
    if (!typingSent) return
    typingSent = false
    store.sendTyping(false)
  }

  function handleTypingInput(): void {
    if (!isPublic() || newMessage.value.trim() === '') {
      stopTyping()
      return
    }
    if (!typingSent) {
      typingSent = true
      store.sendTyping(true)
    }
    if (idleTimer !== null) clearTimeout(idleTimer)
    idleTimer = setTimeout(stopTyping, TYPING_IDLE_MS)
  }

  watch(chat.activeTab, (next, previous) => {
    if (previous === PUBLIC_TAB && next !== PUBLIC_TAB) stopTyping()
  })

  // --- the text field --------------------------------------------------------------------------------
  function attachInput(el: HTMLTextAreaElement | null): void {
    inputEl = el
  }
  const focus = () => inputEl?.focus()

  function setText(value: string): void {
    newMessage.value = cutText(value)
  }

  /** A paste with line breaks goes in at the caret, breaks kept; the field stays within the limit. */
  function handleChatInputPaste(event: ClipboardEvent): void {
    const pasted = event.clipboardData?.getData('text') ?? ''
    if (!/[\r\n]/.test(pasted)) return
    event.preventDefault()
    const value = newMessage.value
    const start = inputEl?.selectionStart ?? value.length
    const end = inputEl?.selectionEnd ?? value.length
    const inserted = pasted.replace(/\r\n?/g, '\n')
    newMessage.value = cutText(value.slice(0, start) + inserted + value.slice(end))
    const caret = Math.min(start + inserted.length, newMessage.value.length)
    queueMicrotask(() => inputEl?.setSelectionRange(caret, caret))
    handleTypingInput()
  }

  // --- the emoji picker ------------------------------------------------------------------------------
  const showEmojiPicker = ref(false)
  const currentEmojiTab = ref(0)
  const emojiTabs = EMOJI_TABS.map((tabInfo, index) => ({ index, name: tabInfo.name, icon: tabInfo.first }))

  function toggleEmojiPicker(): void {
    if (showEmojiPicker.value) {
      showEmojiPicker.value = false
      return
    }
    deps.popups.closeAll()
    showEmojiPicker.value = true
  }

  function insertEmoji(n: number): void {
    newMessage.value = cutText(newMessage.value + emojiCode(n))
    setTimeout(focus, FOCUS_AFTER_EMOJI_MS)
  }

  const unregisterPicker = deps.popups.register({
    close: () => {
      showEmojiPicker.value = false
    },
    closesOnClick: (el) => showEmojiPicker.value && !isInside(el, `.${EMOJI_PICKER_CLASS}`),
  })

  // --- the picked image ------------------------------------------------------------------------------
  const selectedImage = shallowRef<File | null>(null)
  const selectedImageUrl = ref('')

  function deleteImagePreview(): void {
    if (selectedImageUrl.value) objectUrls.revoke(selectedImageUrl.value)
    selectedImage.value = null
    selectedImageUrl.value = ''
  }

  /** Takes the picked file when it is a picture, made smaller for sending. */
  async function pickImage(file: File | null | undefined): Promise<void> {
    if (!file) return
    if (!(file.type || '').toLowerCase().startsWith('image/')) {
      deps.notify.warning(t('chat.room.toast.invalidImageTitle'), t('chat.room.toast.invalidImageBody'))
      return
    }
    const shrunk = await deps.shrink(file).catch(() => file)
    deleteImagePreview()
    selectedImage.value = shrunk
    selectedImageUrl.value = objectUrls.create(shrunk)
  }

  // --- the voice note --------------------------------------------------------------------------------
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
    const seconds = Math.floor((now() - recordingStartedAt) / 1000)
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
    recordingStartedAt = now()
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
    if (!previewUrl) previewUrl = objectUrls.create(blob)
    const audio = createAudio(previewUrl)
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
    if (previewUrl) objectUrls.revoke(previewUrl)
    previewUrl = ''
    recordedVoiceBlob.value = null
  }

  // --- sending ---------------------------------------------------------------------------------------
  const canSend = computed(
    () => newMessage.value.trim() !== '' || !!selectedImage.value || !!recordedVoiceBlob.value || isRecording.value,
  )
  let lastTextAt: number | null = null

  function flash(): void {
    sendFlash.value = true
    if (flashTimer !== null) clearTimeout(flashTimer)
    flashTimer = setTimeout(() => {
      flashTimer = null
      sendFlash.value = false
    }, SEND_FLASH_MS)
  }

  async function sendVoiceNote(to: string): Promise<void> {
    const blob = recordedVoiceBlob.value
    const duration = clockSeconds(recordingTime.value)
    deleteVoicePreview()
    if (!blob) return
    let dataUrl: string
    try {
      dataUrl = await deps.readDataUrl(blob)
    } catch {
      return
    }
    const audio = { dataUrl, duration, size: blob.size }
    if (to === PUBLIC_TAB) store.sendMessage('', null, audio)
    else if (!chat.isRecipientGone(to)) store.sendDM(to, '', null, audio)
  }

  function showImageFailure(failure: SendFailure): void {
    const notice = imageFailureNotice(failure, t)
    deps.notify.error(notice.title, notice.body)
  }

  async function sendImage(to: string): Promise<void> {
    const file = selectedImage.value
    deleteImagePreview()
    if (!file || (to !== PUBLIC_TAB && chat.isRecipientGone(to))) return
    let dataUrl: string
    try {
      dataUrl = await deps.readDataUrl(file)
    } catch {
      return
    }
    const content = newMessage.value.trim()
    newMessage.value = ''
    const localId = `local-${now()}-${random().toString(36).slice(2, 8).padEnd(6, '0')}`
    const line: ChatEntry = {
      id: localId,
      key: chat.newEntryKey(),
      sender: store.you?.username ?? '',
      content,
      timestamp: new Date(now()),
      isSystemNotification: false,
      isOwn: true,
      textBold: false,
      textColor: null,
      isImageMessage: true,
      imageUrl: dataUrl,
      isVoiceMessage: false,
      voiceUrl: '',
      voiceDuration: '',
      _optimistic: true,
    }
    chat.appendOwnLine(to, line)

    let url: string
    try {
      const answer = await deps.upload(file, file.name || 'image')
      const data = isObject(answer?.data) ? answer.data : {}
      if (!data.success || typeof data.url !== 'string' || !data.url) {
        throw new UploadRefused(typeof data.message === 'string' ? data.message : '')
      }
      url = deps.imageUrl(data.url)
    } catch (error) {
      chat.removeOwnLine(localId)
      showImageFailure(uploadFailureOf(error))
      return
    }
    chat.updateOwnLine(localId, { imageUrl: url })
    const image = { url, name: file.name || undefined, size: file.size }
    const acknowledged = (reply: AckReply<{ data?: { id?: unknown } }>) => {
      if (reply?.ok) {
        const id = reply.data?.id
        if (typeof id === 'string' || typeof id === 'number') chat.updateOwnLine(localId, { id: String(id), _optimistic: false })
        return
      }
      chat.removeOwnLine(localId)
      showImageFailure(ackFailureOf(reply?.error))
    }
    if (to === PUBLIC_TAB) store.sendMessage(content, image, null, null, acknowledged)
    else store.sendDM(to, content, image, null, null, acknowledged)
  }

  function sendText(to: string): void {
    const text = newMessage.value.trim()
    if (!text) return
    if (lastTextAt !== null && now() - lastTextAt < TEXT_SEND_INTERVAL_MS) {
      deps.notify.warning(t('chat.room.toast.slowDown'), t('chat.room.toast.slowDownBody'))
      return
    }
    if (to !== PUBLIC_TAB && chat.isRecipientGone(to)) return
    lastTextAt = now()
    const { textBold, textColor } = deps.settings()
    const style = { textBold: textBold === true, textColor: textColor || undefined }
    const content = cutText(text)
    if (to === PUBLIC_TAB) store.sendMessage(content, null, null, style)
    else store.sendDM(to, content, null, null, style)
    newMessage.value = ''
    stopTyping()
    chat.requestEndScroll(true)
    if (to === PUBLIC_TAB) chat.resetNewCount()
  }

  /** One press of send (Enter or the button). */
  function sendMessage(): Promise<void> {
    flash()
    return sendOne()
  }

  function sendOne(): Promise<void> {
    if (isRecording.value) {
      const stopped = stopRecording()
      return new Promise((resolve) => {
        setTimeout(() => {
          void stopped.then(() => (recordedVoiceBlob.value ? sendOne() : undefined)).then(resolve)
        }, SEND_AFTER_STOP_MS)
      })
    }
    if (stopping) return Promise.resolve()
    const to = tab()
    if (recordedVoiceBlob.value) return sendVoiceNote(to)
    if (selectedImage.value) return sendImage(to)
    sendText(to)
    return Promise.resolve()
  }

  function dispose(): void {
    stopTyping()
    clearRecordingTimer()
    const running = capture
    capture = null
    isRecording.value = false
    running?.cancel()
    deleteVoicePreview()
    deleteImagePreview()
    if (flashTimer !== null) clearTimeout(flashTimer)
    unregisterPicker()
  }

  return {
    newMessage,
    setText,
    focus,
    attachInput,
    inputBlockedBy,
    inputPlaceholder,
    fieldStyle,
    handleTypingInput,
    handleChatInputPaste,
    stopTyping,
    canSendMediaInRoom,
    canSend,
    sendFlash,
    sendMessage,
    showEmojiPicker,
    currentEmojiTab,
    emojiTabs,
    toggleEmojiPicker,
    insertEmoji,
    selectedImage,
    selectedImageUrl,
    pickImage,
    deleteImagePreview,
    isRecording,
    recordingTime,
    recordedVoiceBlob,
    isPreviewPlaying,
    toggleRecording,
    stopRecording: () => {
      void stopRecording()
    },
    togglePreviewPlayback,
    deleteVoicePreview,
    dispose,
  }
}

export type ChatComposer = ReturnType<typeof createChatComposer>
