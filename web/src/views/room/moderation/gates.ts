// What staff may do in the room window, as pure rules: the permission test every action passes, the gates of
// the member menu's administration submenu and which of its items show, and the staff tool bar's buttons with
// their titles. The service decides every action again; these rules only decide what is offered.
import type { PermissionKey } from '@/realtime'
import { accountRank } from '../accountRank'
import type { MemberMutes, MemberRow } from '../members/memberRows'
import { canShowAdminMenu } from '../members/userMenuRules'
import { isolate } from '@/shell/bidi'

export type PermissionName = PermissionKey | 'manageMasterGirls'

/** The user's own standing, as the room window's current-user record holds it. */
export interface Viewer {
  accountType: string
  isRoomOwner: boolean
  isRootAccount: boolean
  permissions: Readonly<Partial<Record<string, boolean>>>
}

/** The owner and root accounts hold every right; anyone else what its permission record says. */
export function hasPermission(viewer: Viewer, key: PermissionName): boolean {
  if (viewer.isRoomOwner || viewer.isRootAccount) return true
  return viewer.permissions?.[key] === true
}

/** Any one of these opens the administration dialog. */
export const ADMIN_PANEL_PERMISSIONS: readonly PermissionName[] = Object.freeze([
  'unban',
  'logs',
  'roomSettings',
  'adminReports',
  'manageAccounts',
  'manageMembers',
  'manageAdmins',
  'manageSuperAdmins',
  'manageMasters',
  'manageMasterGirls',
])

export const canOpenAdminPanel = (viewer: Viewer) => ADMIN_PANEL_PERMISSIONS.some((key) => hasPermission(viewer, key))

const MANAGE_TYPES = ['superadmin', 'master', 'mastergirl']
export const canShowManage = (viewer: Viewer) =>
  viewer.isRoomOwner || viewer.isRootAccount || MANAGE_TYPES.includes(viewer.accountType)

/** The room's duplex limit: a number from 1 to 5, 1 when missing or not a number. */
export function maxDuplexSpeakers(value: unknown): number {
  const n = typeof value === 'number' || typeof value === 'string' ? Math.trunc(Number(value)) : NaN
  return Number.isFinite(n) ? Math.min(5, Math.max(1, n)) : 1
}

export const isMutedAnywhere = (mutes: MemberMutes | null | undefined) =>
  !!mutes && (mutes.text || mutes.voice || mutes.private || mutes.webcam)

export type MenuTarget = Pick<MemberRow, 'id' | 'accountType' | 'mutes'>

export interface FloorFacts {
  speakerIds: readonly string[]
  queueIds: readonly string[]
  ownId: string | null
  /** The room's `maxDuplexSpeakers` as sent. */
  maxDuplex: unknown
}

export interface MenuGates {
  canShowAdminMenu: boolean
  canKick: boolean
  canBan: boolean
  canMute: boolean
  canUnmute: boolean
  canSendWarning: boolean
  canClearChat: boolean
  canBroadcast: boolean
  canShowManage: boolean
  canSortMic: boolean
  canChangeSpeakerTime: boolean
  canMerge: boolean
  isTargetSpeaker: boolean
  isTargetQueued: boolean
  amIInQueue: boolean
}

/** The gates of the member menu for one target. */
export function menuGates(viewer: Viewer, target: MenuTarget, floor: FloorFacts): MenuGates {
  const own = accountRank(viewer.accountType)
  const theirs = accountRank(target.accountType)
  const below = theirs < own
  const muted = isMutedAnywhere(target.mutes)
  const may = (key: PermissionName) => hasPermission(viewer, key)
  const canSortMic = may('sortMicList')
  const max = maxDuplexSpeakers(floor.maxDuplex)
  const speakers = floor.speakerIds.length
  return {
    canShowAdminMenu: canShowAdminMenu(own),
    canKick: may('kickout') && below,
    canBan: may('blockMachine') && below,
    canMute: may('muteUsers') && below && !muted,
    canUnmute: may('muteUsers') && theirs <= own && muted,
    canSendWarning: own >= 2 && below,
    canClearChat: may('clearText'),
    canBroadcast: may('broadcast'),
    canShowManage: canShowManage(viewer),
    canSortMic,
    canChangeSpeakerTime: canSortMic && below,
    canMerge: canSortMic && max >= 2 && speakers >= 1 && speakers < max,
    isTargetSpeaker: floor.speakerIds.includes(target.id),
    isTargetQueued: floor.queueIds.includes(target.id),
    amIInQueue: floor.ownId !== null && floor.queueIds.includes(floor.ownId),
  }
}

/** An item of the submenu: its catalogue key under chat.room.ctx, or a separator. */
export type SubmenuItem =
  | 'banUser'
  | 'muteUser'
  | 'unmuteUser'
  | 'kickout'
  | 'updateMicTime'
  | 'unlimitedMicTime'
  | 'lowerHand'
  | 'lowerAllHandsButMe'
  | 'lowerAllHandsButSelected'
  | 'giveMicToSelected'
  | 'mergeSpeaker'
  | 'sendWarning'
  | 'clearTextChat'
  | 'sendVote'
  | 'getUserInfo'
  | 'broadcastMessage'
  | 'manage'
  | 'separator'

/** The submenu's items in order: a first block by where the target stands, then the items every target has. */
export function adminSubmenuItems(g: MenuGates): SubmenuItem[] {
  const items: Array<[SubmenuItem, boolean]> = [
    ['banUser', g.canBan],
    ['muteUser', g.canMute],
    ['unmuteUser', g.canUnmute],
    ['kickout', g.canKick],
    ['separator', g.canBan || g.canMute || g.canKick],
  ]
  if (g.isTargetSpeaker) {
    items.push(
      ['updateMicTime', g.canChangeSpeakerTime],
      ['unlimitedMicTime', g.canChangeSpeakerTime],
      ['lowerHand', g.canSortMic],
      ['lowerAllHandsButMe', g.canSortMic && g.amIInQueue],
      ['lowerAllHandsButSelected', g.canSortMic],
      ['separator', g.canSortMic],
    )
  } else if (g.isTargetQueued) {
    items.push(
      ['lowerHand', g.canSortMic],
      ['lowerAllHandsButMe', g.canSortMic && g.amIInQueue],
      ['lowerAllHandsButSelected', g.canSortMic],
      ['giveMicToSelected', g.canSortMic],
      ['mergeSpeaker', g.canMerge],
      ['separator', g.canSortMic],
      ['sendWarning', g.canSendWarning],
    )
  } else {
    items.push(['sendWarning', g.canSendWarning])
  }
  items.push(
    ['clearTextChat', g.canClearChat],
    ['sendVote', true],
    ['separator', true],
    ['getUserInfo', true],
    ['broadcastMessage', g.canBroadcast],
    ['separator', g.canShowManage],
    ['manage', g.canShowManage],
  )
  return items.filter(([, shown]) => shown).map(([item]) => item)
}

// --- the staff tool bar --------------------------------------------------------------------------------------

export interface Text {
  key: string
  params?: Record<string, string>
}

export interface ToolButton {
  enabled: boolean
  title: Text
}

export type Selected = Pick<MemberRow, 'name' | 'accountType'> | null

export interface ToolBar {
  settings: ToolButton
  userInfo: ToolButton
  kick: ToolButton
  ban: ToolButton
  clear: ToolButton
  broadcast: ToolButton
  call: ToolButton
}

const AB = (name: string) => `chat.room.adminButtons.${name}`
const SELECT_FIRST: Text = { key: AB('selectUserFirst') }

/** `typeName` gives the display name of an account type (the rank titles name the target's). */
function removalButton(
  viewer: Viewer,
  selected: Selected,
  permission: PermissionName,
  texts: { noPerm: string; rankTooLow: string; action: string },
  typeName: (type: string) => string,
): ToolButton {
  if (!selected) return { enabled: false, title: SELECT_FIRST }
  if (!hasPermission(viewer, permission)) return { enabled: false, title: { key: AB(texts.noPerm) } }
  if (accountRank(viewer.accountType) <= accountRank(selected.accountType)) {
    return { enabled: false, title: { key: AB(texts.rankTooLow), params: { type: typeName(selected.accountType) } } }
  }
  return { enabled: true, title: { key: AB(texts.action), params: { user: isolate(selected.name) } } }
}

export function toolBar(viewer: Viewer, selected: Selected, typeName: (type: string) => string): ToolBar {
  const clear = hasPermission(viewer, 'clearText')
  const broadcast = hasPermission(viewer, 'broadcast')
  return {
    settings: { enabled: canOpenAdminPanel(viewer), title: { key: 'chat.room.admin.sidebar.roomSettings' } },
    userInfo: selected
      ? { enabled: true, title: { key: AB('viewInfo'), params: { user: isolate(selected.name) } } }
      : { enabled: false, title: SELECT_FIRST },
    kick: removalButton(viewer, selected, 'kickout', { noPerm: 'noKickPerm', rankTooLow: 'rankTooLowKick', action: 'kickUser' }, typeName),
    ban: removalButton(viewer, selected, 'blockMachine', { noPerm: 'noBanPerm', rankTooLow: 'rankTooLowBan', action: 'banUser' }, typeName),
    clear: { enabled: clear, title: { key: AB(clear ? 'clearForAll' : 'noClearPerm') } },
    broadcast: {
      enabled: broadcast,
      title: { key: `chat.room.publicMessage.${broadcast ? 'buttonTitle' : 'buttonTitleNoPerm'}` },
    },
    call: { enabled: true, title: { key: AB('callUser') } },
  }
}

/** A warning that refuses an action locally: its title and body. */
export interface Refusal {
  title: Text
  body: Text
}

const TOAST = (name: string, params?: Record<string, string>): Text => ({ key: `chat.room.toast.${name}`, params })
const NOT_ALLOWED = TOAST('notAllowed')
const NO_USER = TOAST('noUserSelected')

/** Why the tool bar's kick refuses: no selection, no permission, or a rank not above the target's. */
export function kickRefusal(viewer: Viewer, selected: Selected, typeName: (type: string) => string): Refusal | null {
  if (!selected) return { title: NO_USER, body: TOAST('noUserSelectedBody') }
  if (!hasPermission(viewer, 'kickout')) return { title: NOT_ALLOWED, body: { key: AB('noKickUserPerm') } }
  if (accountRank(viewer.accountType) <= accountRank(selected.accountType)) {
    return {
      title: { key: AB('rankTooLow') },
      body: { key: AB('rankTooLowBody'), params: { target: typeName(selected.accountType), actor: typeName(viewer.accountType) } },
    }
  }
  return null
}

/** Why the tool bar's ban refuses: no permission first, then no selection. */
export function banRefusal(viewer: Viewer, selected: Selected): Refusal | null {
  if (!hasPermission(viewer, 'blockMachine')) return { title: NOT_ALLOWED, body: { key: AB('noBanUserPerm') } }
  if (!selected) return { title: NO_USER, body: { key: AB('noUserToBan') } }
  return null
}
