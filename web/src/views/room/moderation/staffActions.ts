// What the staff tool bar and the administration submenu do: the tool bar's operations on the selected member
// (administration dialog, user information, kick, ban, clear chat, public message) and the submenu's items on
// the member it was opened for, floor operations included. Local refusals are warnings that send nothing;
// failed answers are reported with their own titles.
import type { AckReply, RoomSession } from '@/realtime'
import type { MemberRow } from '../members/memberRows'
import { isolate } from '@/shell/bidi'
import { reportFailure, type Ack, type AckRunner, type Notifier } from './ackRunner'
import { banRefusal, canOpenAdminPanel, hasPermission, kickRefusal, type Refusal, type SubmenuItem, type Viewer } from './gates'
import type { Translate } from './muteTexts'
import type { StaffDialogs } from './staffDialogs'

export type ActionStore = Pick<
  RoomSession,
  | 'kick'
  | 'clearChat'
  | 'unmuteUser'
  | 'lowerHandFor'
  | 'lowerAllHandsBut'
  | 'giveMicTo'
  | 'mergeSpeaker'
  | 'takeFloor'
  | 'setSpeakerTime'
>

export interface StaffActionDeps {
  store: ActionStore
  acks: AckRunner
  dialogs: StaffDialogs
  viewer(): Viewer
  selected(): MemberRow | null
  clearSelection(): void
  openAdminDialog(): void
  openUserInfo(member: MemberRow): void
  /** The display name of an account type. */
  typeName(type: string): string
  notify: Notifier
  t: Translate
}

const TOAST = (name: string) => `chat.room.toast.${name}`
const AB = (name: string) => `chat.room.adminButtons.${name}`

/** A floor operation of the submenu: what it sends and how its failure reads. */
interface FloorOperation {
  send(store: ActionStore, target: MemberRow, ack: Ack): void
  title: string
  fallback?: string
  kind?: 'error' | 'warning'
}

const FLOOR_OPERATIONS: Partial<Record<SubmenuItem, FloorOperation>> = {
  lowerHand: { send: (s, m, ack) => s.lowerHandFor(m.id, ack), title: 'actionFailed' },
  lowerAllHandsButMe: { send: (s, _m, ack) => s.takeFloor(ack), title: 'actionFailed', fallback: 'couldNotTakeFloor' },
  lowerAllHandsButSelected: { send: (s, m, ack) => s.lowerAllHandsBut([m.id], ack), title: 'actionFailed', fallback: 'couldNotClearQueue' },
  giveMicToSelected: { send: (s, m, ack) => s.giveMicTo(m.id, ack), title: 'actionFailed', fallback: 'couldNotGrantMic' },
  mergeSpeaker: { send: (s, m, ack) => s.mergeSpeaker(m.id, ack), title: 'mergeDeclined', fallback: 'couldNotMergeUser', kind: 'warning' },
  // The service applies the room's configured time for the speaker's rank.
  updateMicTime: {
    send: (s, m, ack) => s.setSpeakerTime({ fromSettings: true, targetClientId: m.id }, ack),
    title: 'actionFailed',
    fallback: 'couldNotUpdateMicTime',
  },
  unlimitedMicTime: {
    send: (s, m, ack) => s.setSpeakerTime({ durationSec: 0, targetClientId: m.id }, ack),
    title: 'actionFailed',
    fallback: 'couldNotSetUnlimited',
  },
}

export function createStaffActions(deps: StaffActionDeps) {
  const { store, acks, dialogs, notify, t } = deps

  const refuse = (r: Refusal) => notify.warning(t(r.title.key, r.title.params), t(r.body.key, r.body.params))
  const warnToast = (title: string, body: string) => notify.warning(t(TOAST(title)), t(body))
  const failed = (title: string, fallback?: string, kind?: 'error' | 'warning') => (reply: AckReply) => {
    if (!reply?.ok) reportFailure(notify, t, reply, title, fallback, kind)
  }

  function openAdminSettings(): void {
    if (canOpenAdminPanel(deps.viewer())) deps.openAdminDialog()
    else warnToast('notAllowed', TOAST('notAllowedAdmin'))
  }

  function showUserInfo(member: MemberRow | null = deps.selected()): void {
    if (member) deps.openUserInfo(member)
    else warnToast('noUserSelected', TOAST('noUserSelectedBody'))
  }

  function kickUser(member: MemberRow | null = deps.selected()): void {
    const refusal = kickRefusal(deps.viewer(), member, deps.typeName)
    if (refusal || !member) {
      if (refusal) refuse(refusal)
      return
    }
    dialogs.showConfirmationModal({
      title: t(AB('kickConfirmTitle')),
      message: t(AB('kickConfirmBody'), { user: isolate(member.name) }),
      actionType: 'kick',
      onConfirm: () =>
        acks.run(
          'kick',
          (ack) => store.kick(member.id, ack),
          (reply) => {
            if (reply?.ok) deps.clearSelection()
            else reportFailure(notify, t, reply, TOAST('kickFailed'), AB('kickFailedBody'))
          },
        ),
    })
  }

  function showBanOptions(member: MemberRow | null = deps.selected()): void {
    const refusal = banRefusal(deps.viewer(), member)
    if (refusal) refuse(refusal)
    else if (member) dialogs.openBan({ id: member.id, name: member.name })
  }

  function clearTextForAll(): void {
    if (!hasPermission(deps.viewer(), 'clearText')) {
      warnToast('notAllowed', AB('noClearChatPerm'))
      return
    }
    dialogs.showConfirmationModal({
      title: t(AB('clearConfirmTitle')),
      message: t(AB('clearConfirmBody')),
      actionType: 'clear',
      onConfirm: () => acks.run('clear', (ack) => store.clearChat(ack), failed(AB('clearFailed'), AB('clearFailedBody'))),
    })
  }

  function sendAdminMessage(): void {
    if (hasPermission(deps.viewer(), 'broadcast')) dialogs.openPublicMessage()
    else warnToast('notAllowed', TOAST('notAllowedPublic'))
  }

  /** Runs a submenu item on the member the menu was opened for. */
  function runSubmenuItem(item: SubmenuItem, target: MemberRow): void {
    const floor = FLOOR_OPERATIONS[item]
    if (floor) {
      const fallback = floor.fallback ? TOAST(floor.fallback) : undefined
      acks.run(`floor:${item}:${target.id}`, (ack) => floor.send(store, target, ack), failed(TOAST(floor.title), fallback, floor.kind))
      return
    }
    switch (item) {
      case 'banUser':
        return dialogs.openBan({ id: target.id, name: target.name })
      case 'muteUser':
        return dialogs.openMute({ id: target.id, name: target.name })
      case 'unmuteUser':
        acks.run(`unmute:${target.id}`, (ack) => store.unmuteUser(target.id, ack), failed(TOAST('unmuteFailed')))
        return
      case 'kickout':
        return kickUser(target)
      case 'sendWarning':
        return dialogs.openWarning({ id: target.id, name: target.name })
      case 'clearTextChat':
        return clearTextForAll()
      case 'broadcastMessage':
        return sendAdminMessage()
      case 'getUserInfo':
        return showUserInfo(target)
      case 'manage':
        return openAdminSettings()
      default:
        // The vote item is shown disabled; separators do nothing.
        return undefined
    }
  }

  return { openAdminSettings, showUserInfo, kickUser, showBanOptions, clearTextForAll, sendAdminMessage, runSubmenuItem }
}

export type StaffActions = ReturnType<typeof createStaffActions>
