// What the panel needs of the host it is shown in. The launcher's root panel and the room window's
// administration dialog show the same panel; they differ in who acts, how settings are read and saved, who may
// do what, and a few texts. Each host fills this record (launcherHost.ts, roomHost.ts) and the tabs ask it.
import type { CountryBan, IdentityBan, RoomSettingsSection } from '@/api/services/RoomService'
import type { AckReply, RoomSession } from '@/realtime'
import type { Viewer } from '@/views/room/moderation/gates'
import type { LauncherRoom } from './rules/general'
import type { HostKind } from './rules/permissions'

type Id = string | number
/** An answer of the service: the panel reads only its body. */
export type Answer = Promise<{ data?: unknown }>

/** The service methods the panel calls (the shared REST service objects fit it). */
export interface ManageServices {
  getRoomById(roomId: Id): Answer
  getRoomAccounts(roomId: Id): Answer
  getAccountById(accountId: Id): Answer
  createAccount(account: Record<string, unknown>): Answer
  updateAccount(accountId: Id, account: Record<string, unknown>): Answer
  deleteAccount(accountId: Id, ownerName: string): Answer
  getRoomDesign(roomId: Id): Answer
  getRoomVoice(roomId: Id): Answer
  getRoomWebcam(roomId: Id): Answer
  getRoomPrivate(roomId: Id): Answer
  getRoomAdvanced(roomId: Id): Answer
  saveRoomDesign(roomId: Id, section: RoomSettingsSection): Answer
  saveRoomVoice(roomId: Id, section: RoomSettingsSection): Answer
  saveRoomWebcam(roomId: Id, section: RoomSettingsSection): Answer
  saveRoomPrivate(roomId: Id, section: RoomSettingsSection): Answer
  saveRoomAdvanced(roomId: Id, section: RoomSettingsSection): Answer
  getLoginLogs(roomId: Id, page?: number, pageSize?: number): Answer
  getAdminReports(roomId: Id, page?: number, pageSize?: number): Answer
  clearLoginLogs(roomId: Id, clientId: string): Answer
  clearAdminReports(roomId: Id, clientId: string): Answer
  clearLoginLogsFromDashboard(roomId: Id, actorUsername?: string): Answer
  clearAdminReportsFromDashboard(roomId: Id, actorUsername?: string): Answer
  listUserBans(roomId: Id, scope?: string): Answer
  listCountryBans(roomId: Id): Answer
  removeUserBan(roomId: Id, banId: Id, actorUsername?: string): Answer
  removeCountryBan(roomId: Id, countryCode: Id, actorUsername?: string): Answer
  addCountryBan(roomId: Id, ban: CountryBan): Answer
  banByIdentity(roomId: Id, ban: IdentityBan): Answer
}

export type Translate = (key: string, params?: Record<string, unknown>, plural?: number) => string

export interface Notifier {
  success(title: string, message?: string): unknown
  error(title: string, message?: string): unknown
  warning(title: string, message?: string): unknown
  info(title: string, message?: string): unknown
}

export interface ConfirmAsk {
  title: string
  message: string
  onConfirm: () => void
}

/** What the room window's host reads of the room session store and asks it to do. */
export type ManageStore = Pick<
  RoomSession,
  | 'state'
  | 'room'
  | 'you'
  | 'userCount'
  | 'design'
  | 'voice'
  | 'webcam'
  | 'privateMessages'
  | 'advanced'
  | 'updateRoomDesign'
  | 'updateRoomVoice'
  | 'updateRoomWebcam'
  | 'updateRoomPrivate'
  | 'updateRoomAdvanced'
  | 'broadcastAccountAction'
>

export interface RoomSide {
  store: ManageStore
  /** The viewer's standing (type, owner and root flags, permissions) and name. */
  viewer(): Viewer & { name: string }
  /**
   * Sends a section through the store; `done` gets the acknowledgement, or null when the room was left before
   * it came. False when nothing was sent (the room is not joined).
   */
  sendSection(send: (ack: (reply: AckReply) => void) => void, done: (reply: AckReply | null) => void): boolean
}

export interface PanelHost {
  kind: HostKind
  services: ManageServices
  /** The room the panel manages, or null (then nothing loads or changes). */
  roomId(): number | null
  /** The name every change is made in. */
  actor(): string
  t: Translate
  /** The interface language, for country names. */
  language(): string
  notify: Notifier
  confirm(ask: ConfirmAsk): void
  writeClipboard(text: string): void
  viewport(): { width: number; height: number }
  now(): number
  /** The launcher's room record (the launcher host only). */
  launcherRoom(): LauncherRoom | null
  /** The room window's store and viewer (the room window host only). */
  room: RoomSide | null
}
