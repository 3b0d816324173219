// The records of the room data model as the service sends them. The room session store, the room window and
// the launcher all read these shapes, so they are declared once here. Everything arrives over the network,
// which is why readers still test fields before trusting them.

/** Ranks, highest first as the room shows them. Any other value counts as "guest". */
export const ACCOUNT_TYPES = Object.freeze([
  'owner',
  'root',
  'master',
  'mastergirl',
  'superadmin',
  'admin',
  'member',
  'registered',
  'guest',
] as const)

export type AccountType = (typeof ACCOUNT_TYPES)[number]

/** The ranks that count as room staff (the owner holds every right besides). */
export const STAFF_TYPES: readonly AccountType[] = Object.freeze(['root', 'admin', 'superadmin', 'master', 'mastergirl'])

/** The permission keys of room accounts; a permission record maps each to a boolean. */
export const availablePermissions = Object.freeze([
  'kickout',
  'blockMachine',
  'muteUsers',
  'sortMicList',
  'clearText',
  'broadcast',
  'unban',
  'logs',
  'manageAccounts',
  'controlPanel',
  'roomSettings',
  'adminReports',
  'manageMembers',
  'manageAdmins',
  'manageSuperAdmins',
  'manageMasters',
] as const)

export type PermissionKey = (typeof availablePermissions)[number]
export type Permissions = Partial<Record<PermissionKey, boolean>>

export type UserStatus = 'available' | 'busy' | 'away' | 'phone' | 'eating' | 'sleeping'

/** VIP details of a member; `typeWeight` "bold" marks a registered VIP profile. */
export interface VipDetails {
  id?: number | string | null
  typeWeight?: string | null
  typeName?: string | null
  typeLogo?: string | null
  logo?: string | null
  about?: string | null
  background?: string | null
  [field: string]: unknown
}

/** Channels muted by staff. */
export interface ChannelMutes {
  text?: boolean
  voice?: boolean
  private?: boolean
  webcam?: boolean
}

export interface RoomUser {
  /** The member's client id: the key of every per-member map. */
  clientId: string
  username: string
  /** An `AccountType`, compared in lower case. */
  type: string
  /** Null after a rank change. */
  permissions: Permissions | null
  /** 1-based avatar number. */
  avatar: number
  vip: VipDetails | null
  /** The member muted the room's audio. */
  muted: boolean
  mutes: ChannelMutes
  status: UserStatus | string
  rejectPrivate: boolean
  ip: string
  /** ISO country code, or "Local". */
  location: string
  joinedAt: string | number
  /** Only in the own record (`you`): the device fingerprint the service holds for this client. */
  fingerprint?: string | null
}

/** The microphone floor; the single-speaker fields are the service's older form. */
export interface VoiceFloor {
  speakerClientIds?: string[] | null
  speakerClientId?: string | null
  speakerProducerIds?: Record<string, string> | null
  speakerProducerId?: string | null
  queueClientIds?: string[] | null
  /** Milliseconds since the epoch. */
  speakerGrantedAt?: number | null
  /** Talk time of the turn in seconds; 0 is unlimited. */
  speakerDurationSec?: number | null
  speakerMetaById?: Record<string, unknown> | null
}

export interface ChatParty {
  clientId: string
  username: string
}

export interface ChatImage {
  url?: string
  dataUrl?: string
  name?: string
  size?: number
}

export interface ChatAudio {
  dataUrl: string
  /** Seconds. */
  duration?: number
  size?: number
}

/** A public message carries `user`; a private one `from` and `to` (the recipient's client id). */
export interface ChatMessage {
  id: string
  user?: ChatParty
  from?: ChatParty
  to?: string
  content?: string
  timestamp: string | number
  textBold?: boolean
  textColor?: string
  image?: ChatImage
  audio?: ChatAudio
}

/** What the client sends for a message: the service adds the id, the sender and the time. */
export interface OutgoingChatMessage {
  content?: string
  image?: ChatImage
  audio?: ChatAudio
  textBold?: boolean
  textColor?: string
}

export interface OutgoingDirectMessage extends OutgoingChatMessage {
  toClientId: string
}

export type WhoCan = 'all' | 'membersAdmins' | 'admins' | 'disabled'

export interface RoomDesign {
  titleBarColor: string
  backColor: string
  frameColor: string
  borderColor: string
  fontColor: string
  title: string | null
  /** Up to 500 characters. */
  welcome: string | null
  /** 1 to 6. */
  mobileTheme: number
}

export interface RoomVoice {
  whoCanTalk: WhoCan
  /** Talk time per turn in seconds by rank; 0 is unlimited. */
  durationGuest: number
  durationMember: number
  durationAdmin: number
  durationSuperAdmin: number
  durationMaster: number
  /** 1 to 5. */
  maxDuplexSpeakers: number
}

export interface RoomWebcam {
  whoCanPublish: WhoCan
  videoQuality: 'low' | 'medium' | 'high'
}

export interface RoomPrivate {
  whoCanDm: WhoCan
}

export interface RoomAdvanced {
  allowAddingMasters: boolean
  allowChangingRoomSettings: boolean
  /** "gate": entries need staff approval. */
  roomLock: 'open' | 'gate'
  lockReason: string
  disableAvatars: boolean
  deactivateUrls: boolean
}

export interface RoomSettings {
  design: RoomDesign
  voice: RoomVoice
  webcam: RoomWebcam
  private: RoomPrivate
  advanced: RoomAdvanced
}

/** The room record of a snapshot; fields beyond `id` and `name` are the service's own. */
export interface RoomRecord {
  id: number
  name?: string
  [field: string]: unknown
}

export interface MessageLiker {
  clientId: string
  username: string
}

export interface MessageLikes {
  count: number
  likers: MessageLiker[]
}

export interface WebcamPublisher {
  clientId: string
  producerId?: string | null
}

/** The room snapshot of `room:joined`. */
export interface RoomJoinedPayload {
  room: RoomRecord
  you: RoomUser
  users: RoomUser[]
  recentMessages: ChatMessage[]
  design: RoomDesign | null
  voice: RoomVoice | null
  webcam: RoomWebcam | null
  private: RoomPrivate | null
  advanced: RoomAdvanced | null
  voiceFloor?: VoiceFloor | null
  webcamPublishers?: WebcamPublisher[]
  messageLikes?: Record<string, MessageLikes>
}

/** The answer to `conn:rejoin`: what changed while the connection was away. */
export type RoomRejoinedPayload = Partial<
  Pick<RoomJoinedPayload, 'you' | 'users' | 'recentMessages' | 'design' | 'voice' | 'webcam' | 'private' | 'advanced' | 'voiceFloor'>
>

export interface AckError {
  /** An `ERROR_CODES` value or a further code. */
  code: string
  /** English text from the service. */
  message?: string
  cooldownMs?: number
  paused?: boolean
  currentBalance?: number
  giftablePoints?: number
  [field: string]: unknown
}

/** The answer to a request sent with an acknowledgement; a success may carry the request's results. */
export type AckReply<R extends object = Record<string, unknown>> =
  | ({ ok: true; error?: undefined } & R)
  | { ok: false; error: AckError }

export type Ack<R extends object = Record<string, unknown>> = (reply: AckReply<R>) => void

/** The answer to `room:check-ban`. */
export interface CheckBanReply {
  banned: boolean
  error?: { message?: string }
}

/** The answer to `room:check-username`. */
export interface CheckUsernameReply {
  taken: boolean
}
