// The dialogs in which staff compose an action before it goes to the service: the shared confirmation, a
// mute, a ban, a warning and a public message; and the dialog that shows a warning this user received. Each
// dialog keeps its own record; a submit refuses locally (a warning, nothing sent) when the form is incomplete,
// otherwise sends through the store and closes once the service agrees.
import { reactive } from 'vue'
import type { RoomSession } from '@/realtime'
import type { ConfirmRequest } from '../roomFeatures'
import { isolate } from '@/shell/bidi'
import { banDurationSeconds, DEFAULT_BAN_DURATION, type BanDurationKey } from '@/views/launcher/shared/banDurations'
import { reportFailure, type AckRunner, type Notifier } from './ackRunner'
import type { Viewer } from './gates'
import { muteDurationSeconds, type Channel, type MuteDurationKey, type Translate } from './muteTexts'

export const WARNING_MAX_LENGTH = 250
export const BAN_SCOPES = ['ip', 'device', 'both'] as const
export type BanScope = (typeof BAN_SCOPES)[number]

/** The member an action is composed for. */
export interface ComposeTarget {
  id: string
  name: string
}

export type DialogStore = Pick<RoomSession, 'muteUser' | 'banUser' | 'sendWarning' | 'broadcastMessage'>

export interface StaffDialogDeps {
  store: DialogStore
  acks: AckRunner
  viewer(): Viewer
  notify: Notifier
  t: Translate
  /** Shows the chat's public tab (nothing while the room has no chat). */
  showPublicTab(): void
}

const TOAST = (name: string) => `chat.room.toast.${name}`
const allChannels = (on: boolean): Record<Channel, boolean> => ({ text: on, voice: on, private: on, webcam: on })

export function createStaffDialogs(deps: StaffDialogDeps) {
  const { store, acks, notify, t } = deps
  const warn = (title: string, body: string, params?: Record<string, unknown>) => notify.warning(t(TOAST(title)), t(TOAST(body), params))

  // --- the confirmation dialog, shared by the room window's features -------------------------------------
  const confirmationModal = reactive({ show: false, title: '', message: '', actionType: '', onConfirm: null as (() => void) | null })

  function showConfirmationModal(request: ConfirmRequest): void {
    Object.assign(confirmationModal, { show: true, ...request })
  }
  function hideConfirmationModal(): void {
    confirmationModal.show = false
    confirmationModal.onConfirm = null
  }
  /** Closes first, so an action that asks again opens a fresh confirmation. */
  function handleConfirmAction(): void {
    const action = confirmationModal.onConfirm
    hideConfirmationModal()
    action?.()
  }

  // --- mute -------------------------------------------------------------------------------------------------
  const muteCompose = reactive({
    show: false,
    targetClientId: '',
    targetName: '',
    channels: allChannels(true),
    durationKey: '15m' as MuteDurationKey,
  })

  function openMute(target: ComposeTarget): void {
    Object.assign(muteCompose, { show: true, targetClientId: target.id, targetName: target.name, channels: allChannels(true), durationKey: '15m' })
  }
  const closeMute = () => {
    muteCompose.show = false
  }

  function submitMuteCompose(): void {
    const channels = { ...muteCompose.channels }
    if (!Object.values(channels).some(Boolean)) {
      warn('noChannelsSelected', 'noChannelsSelectedBody')
      return
    }
    const request = { targetClientId: muteCompose.targetClientId, channels, durationSec: muteDurationSeconds(muteCompose.durationKey) }
    acks.run(
      'mute',
      (ack) => store.muteUser(request, ack),
      (reply) => {
        if (reply?.ok) closeMute()
        else reportFailure(notify, t, reply, TOAST('muteFailed'), TOAST('muteFailedBody'))
      },
    )
  }

  // --- ban --------------------------------------------------------------------------------------------------
  const banCompose = reactive({
    show: false,
    targetClientId: '',
    targetName: '',
    banScope: 'ip' as BanScope,
    durationKey: DEFAULT_BAN_DURATION as BanDurationKey,
    rootTier: false,
  })

  function openBan(target: ComposeTarget): void {
    Object.assign(banCompose, {
      show: true,
      targetClientId: target.id,
      targetName: target.name,
      banScope: 'ip',
      durationKey: DEFAULT_BAN_DURATION,
      rootTier: false,
    })
  }
  const closeBan = () => {
    banCompose.show = false
  }

  function submitBanCompose(): void {
    if (!banCompose.targetClientId) return
    const request = {
      targetClientId: banCompose.targetClientId,
      banScope: BAN_SCOPES.includes(banCompose.banScope) ? banCompose.banScope : 'ip',
      durationSec: banDurationSeconds(banCompose.durationKey),
      // Only a root may hide a ban from the room's own staff, whatever the form holds.
      rootTier: deps.viewer().isRootAccount && banCompose.rootTier === true,
    }
    acks.run(
      'ban',
      (ack) => store.banUser(request, ack),
      (reply) => {
        if (reply?.ok) closeBan()
        else reportFailure(notify, t, reply, TOAST('banFailed'))
      },
    )
  }

  // --- warnings ---------------------------------------------------------------------------------------------
  const warningCompose = reactive({ show: false, targetClientId: '', targetName: '', content: '' })

  function openWarning(target: ComposeTarget): void {
    Object.assign(warningCompose, { show: true, targetClientId: target.id, targetName: target.name, content: '' })
  }
  const closeWarning = () => {
    warningCompose.show = false
  }

  function submitWarningCompose(): void {
    const content = warningCompose.content.trim().slice(0, WARNING_MAX_LENGTH)
    if (!content) {
      warn('emptyWarning', 'emptyWarningBody')
      return
    }
    const { targetClientId, targetName } = warningCompose
    acks.run(
      'warning',
      (ack) => store.sendWarning(targetClientId, content, ack),
      (reply) => {
        if (reply?.ok) {
          closeWarning()
          notify.success(t(TOAST('warningSent')), t(TOAST('warningSentBody'), { user: isolate(targetName) }))
        } else {
          reportFailure(notify, t, reply, TOAST('sendFailed'), TOAST('couldNotSendWarning'))
        }
      },
    )
  }

  const receivedWarning = reactive({ show: false, from: '', content: '' })
  function showReceivedWarning(from: string, content: string): void {
    Object.assign(receivedWarning, { show: true, from, content })
  }
  const dismissReceivedWarning = () => {
    receivedWarning.show = false
  }

  // --- public message ---------------------------------------------------------------------------------------
  const publicMessage = reactive({ show: false, text: '' })

  const openPublicMessage = () => {
    publicMessage.show = true
  }
  const hidePublicMessageModal = () => {
    publicMessage.show = false
  }

  function sendPublicMessageFromModal(): void {
    const content = publicMessage.text.trim()
    if (!content) {
      warn('emptyMessage', 'emptyMessageBody')
      return
    }
    acks.run(
      'broadcast',
      (ack) => store.broadcastMessage(content, ack),
      (reply) => {
        if (!reply?.ok) {
          reportFailure(notify, t, reply, TOAST('broadcastFailed'), TOAST('broadcastFailedBody'))
          return
        }
        publicMessage.show = false
        publicMessage.text = ''
        deps.showPublicTab()
      },
    )
  }

  return {
    confirmationModal,
    showConfirmationModal,
    hideConfirmationModal,
    handleConfirmAction,
    muteCompose,
    openMute,
    closeMute,
    submitMuteCompose,
    banCompose,
    openBan,
    closeBan,
    submitBanCompose,
    warningCompose,
    openWarning,
    closeWarning,
    submitWarningCompose,
    receivedWarning,
    showReceivedWarning,
    dismissReceivedWarning,
    publicMessage,
    openPublicMessage,
    hidePublicMessageModal,
    sendPublicMessageFromModal,
  }
}

export type StaffDialogs = ReturnType<typeof createStaffDialogs>
