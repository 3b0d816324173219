// The composer of the room chat: the text field with its typing announcement, the emoji picker, one picked
// image and one recorded voice note. One press of send sends exactly one kind, in a fixed order: a running
// recording is stopped and sent, else a recorded note, else a picked image, else the text. Texts and voice
// notes appear when the service echoes them; an image appears at once as an own line that takes the service's
// id when the send is acknowledged (and disappears when it fails).
//
// Every send asks for the service's answer. A text or voice note that the connection's drop kept from the
// room comes back into the composer once the room is back (the store tells which never arrived), so nothing
// written is lost and nothing is sent twice behind the user's back.
import { computed, ref, shallowRef, watch } from 'vue'
import { CONNECTION_LOST, type AckReply, type RoomSession } from '@/realtime'
import { isCssColour } from '../../cssColour'
import { isInside, type Popups } from '../../shell/popups'
import type { ChatEntry } from '../chatEntries'
import type { ChatAudio, ChatNotifier } from '../chatTypes'
import { PUBLIC_TAB, type Conversations } from '../conversations'
import { emojiCode, EMOJI_TABS } from '../emoji'
import type { Translate } from '../richText'
import { ackFailureOf, imageFailureNotice, uploadFailureOf, UploadRefused, type SendFailure } from './uploadFailure'
import type { VoiceCapture } from './voiceCapture'
import { createVoiceNote, type ObjectUrls } from './voiceNote'

export { VOICE_NOTE_MAX_SEC } from './voiceNote'

export const CHAT_TEXT_MAX = 250
export const TYPING_IDLE_MS = 2_500
export const TEXT_SEND_INTERVAL_MS = 1_000
const SEND_FLASH_MS = 320
const SEND_AFTER_STOP_MS = 200
const FOCUS_AFTER_EMOJI_MS = 10
export const EMOJI_PICKER_CLASS = 'emoji-picker'

/** Account types that may send images and voice notes (besides the owner, root and VIPs). */
const MEDIA_TYPES = ['member', 'admin', 'superadmin', 'master', 'mastergirl']

export type ComposerConversations = Pick<
  Conversations,
  'activeTab' | 'isRecipientGone' | 'appendOwnLine' | 'updateOwnLine' | 'removeOwnLine' | 'scroll' | 'newEntryKey'
>

export interface ComposerUser {
  accountType: string
  isRoomOwner: boolean
  isRootAccount: boolean
}

export interface ComposerDeps {
  store: Pick<RoomSession, 'state' | 'you' | 'sendMessage' | 'sendDM' | 'sendTyping'>
  conversations: ComposerConversations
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
  objectUrls?: ObjectUrls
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

/** The answer of a send that the connection's drop kept from the room. */
const lostInDrop = (reply: AckReply | null | undefined) =>
  reply != null && !reply.ok && reply.error?.code === CONNECTION_LOST

const browserObjectUrls: ObjectUrls = {
  create: (blob: Blob) => URL.createObjectURL(blob),
  revoke: (url: string) => URL.revokeObjectURL(url),
}

export function createChatComposer(deps: ComposerDeps) {
  const { store, conversations, t } = deps
  const now = () => (deps.now ? deps.now() : Date.now())
  const random = () => (deps.random ? deps.random() : Math.random())
  const objectUrls = deps.objectUrls ?? browserObjectUrls
  const tab = () => conversations.activeTab.value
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
      if (conversations.isRecipientGone(tab())) return 'userLeft'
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

  watch(conversations.activeTab, (next, previous) => {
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
  const voice = createVoiceNote({
    startCapture: deps.startCapture,
    notify: deps.notify,
    t,
    objectUrls,
    createAudio: deps.createAudio ?? ((src: string) => new Audio(src)),
    now,
  })
  const { isRecording, recordedVoiceBlob } = voice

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
    const note = voice.takeNote()
    if (!note) return
    const { blob, duration } = note
    let dataUrl: string
    try {
      dataUrl = await deps.readDataUrl(blob)
    } catch {
      return
    }
    const audio = { dataUrl, duration, size: blob.size }
    const answered = (reply: AckReply) => {
      if (lostInDrop(reply)) voice.putBack(note)
    }
    if (to === PUBLIC_TAB) store.sendMessage('', null, audio, null, answered)
    else if (!conversations.isRecipientGone(to)) store.sendDM(to, '', null, audio, null, answered)
  }

  // Texts the drop kept from the room, gathered while the store answers them (all at once, in the order sent).
  let lostTexts: string[] = []

  /** Puts a text that never reached the room back in front of whatever was written since. */
  function putBackText(text: string): void {
    lostTexts.push(text)
    if (lostTexts.length > 1) return
    queueMicrotask(() => {
      const written = newMessage.value.trim()
      newMessage.value = cutText([...lostTexts, ...(written ? [newMessage.value] : [])].join('\n'))
      lostTexts = []
    })
  }

  function showImageFailure(failure: SendFailure): void {
    const notice = imageFailureNotice(failure, t)
    deps.notify.error(notice.title, notice.body)
  }

  async function sendImage(to: string): Promise<void> {
    const file = selectedImage.value
    deleteImagePreview()
    if (!file || (to !== PUBLIC_TAB && conversations.isRecipientGone(to))) return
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
      key: conversations.newEntryKey(),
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
    conversations.appendOwnLine(to, line)

    let url: string
    try {
      const answer = await deps.upload(file, file.name || 'image')
      const data = isObject(answer?.data) ? answer.data : {}
      if (!data.success || typeof data.url !== 'string' || !data.url) {
        throw new UploadRefused(typeof data.message === 'string' ? data.message : '')
      }
      url = deps.imageUrl(data.url)
    } catch (error) {
      conversations.removeOwnLine(localId)
      showImageFailure(uploadFailureOf(error))
      return
    }
    conversations.updateOwnLine(localId, { imageUrl: url })
    const image = { url, name: file.name || undefined, size: file.size }
    const acknowledged = (reply: AckReply<{ data?: { id?: unknown } }>) => {
      if (reply?.ok) {
        const id = reply.data?.id
        if (typeof id === 'string' || typeof id === 'number') conversations.updateOwnLine(localId, { id: String(id), _optimistic: false })
        return
      }
      conversations.removeOwnLine(localId)
      showImageFailure(ackFailureOf(reply?.error))
    }
    const sent =
      to === PUBLIC_TAB
        ? store.sendMessage(content, image, null, null, acknowledged)
        : store.sendDM(to, content, image, null, null, acknowledged)
    if (sent) return
    // The room went away during the upload: no answer will come for this line.
    conversations.removeOwnLine(localId)
    showImageFailure({ code: '', message: '' })
  }

  function sendText(to: string): void {
    const text = newMessage.value.trim()
    if (!text) return
    if (lastTextAt !== null && now() - lastTextAt < TEXT_SEND_INTERVAL_MS) {
      deps.notify.warning(t('chat.room.toast.slowDown'), t('chat.room.toast.slowDownBody'))
      return
    }
    if (to !== PUBLIC_TAB && conversations.isRecipientGone(to)) return
    const { textBold, textColor } = deps.settings()
    const style = { textBold: textBold === true, textColor: textColor || undefined }
    const content = cutText(text)
    const answered = (reply: AckReply) => {
      if (lostInDrop(reply)) putBackText(content)
    }
    const sent =
      to === PUBLIC_TAB
        ? store.sendMessage(content, null, null, style, answered)
        : store.sendDM(to, content, null, null, style, answered)
    // Only text that went out leaves the field.
    if (!sent) return
    lastTextAt = now()
    newMessage.value = ''
    stopTyping()
    conversations.scroll.requestEndScroll(true)
    if (to === PUBLIC_TAB) conversations.scroll.resetNewCount()
  }

  /** One press of send (Enter or the button). */
  function sendMessage(): Promise<void> {
    flash()
    return sendOne()
  }

  function sendOne(): Promise<void> {
    if (isRecording.value) {
      const stopped = voice.stopRecording()
      return new Promise((resolve) => {
        setTimeout(() => {
          void stopped.then(() => (recordedVoiceBlob.value ? sendOne() : undefined)).then(resolve)
        }, SEND_AFTER_STOP_MS)
      })
    }
    if (voice.pendingStop()) return Promise.resolve()
    // Outside the room the store sends nothing: the text, the picture and the voice note stay for later.
    if (store.state !== 'in-room') return Promise.resolve()
    const to = tab()
    if (recordedVoiceBlob.value) return sendVoiceNote(to)
    if (selectedImage.value) return sendImage(to)
    sendText(to)
    return Promise.resolve()
  }

  function dispose(): void {
    stopTyping()
    voice.dispose()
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
    recordingTime: voice.recordingTime,
    recordedVoiceBlob,
    isPreviewPlaying: voice.isPreviewPlaying,
    toggleRecording: voice.toggleRecording,
    stopRecording: () => {
      void voice.stopRecording()
    },
    togglePreviewPlayback: voice.togglePreviewPlayback,
    deleteVoicePreview: voice.deleteVoicePreview,
    dispose,
  }
}

export type ChatComposer = ReturnType<typeof createChatComposer>
