// The room protocol's vocabulary in one place: every socket event name and every error code the client meets.
// Features send, listen and switch only on these constants, so a misspelt event name is a type error instead
// of a listener that silently never fires.

/**
 * Every event of the room protocol. The key is the upper-snake form of the whole name. Comments give the
 * direction ("→" to the service, "←" from it) and whether the sender asks for an answer.
 */
export const SOCKET_EVENTS = Object.freeze({
  // conn: resuming a session after the connection dropped
  CONN_REJOIN: 'conn:rejoin', // → no answer
  CONN_REJOINED: 'conn:rejoined', // ←
  CONN_REJOIN_FAILED: 'conn:rejoin-failed', // ←

  // room: entering, leaving, settings and the join gate
  ROOM_JOIN: 'room:join', // → answer
  ROOM_CHECK_BAN: 'room:check-ban', // → answer {banned, error}
  ROOM_CHECK_USERNAME: 'room:check-username', // → answer {taken}
  ROOM_DESIGN_UPDATE: 'room:design-update', // → optional answer
  ROOM_VOICE_UPDATE: 'room:voice-update', // → optional answer
  ROOM_WEBCAM_UPDATE: 'room:webcam-update', // → optional answer
  ROOM_PRIVATE_UPDATE: 'room:private-update', // → optional answer
  ROOM_ADVANCED_UPDATE: 'room:advanced-update', // → optional answer
  ROOM_JOIN_APPROVE: 'room:join-approve', // → optional answer
  ROOM_JOIN_REJECT: 'room:join-reject', // → optional answer
  ROOM_LEAVE: 'room:leave', // → no answer
  ROOM_JOINED: 'room:joined', // ←
  ROOM_JOIN_FAILED: 'room:join-failed', // ←
  ROOM_USER_JOINED: 'room:user-joined', // ←
  ROOM_USER_LEFT: 'room:user-left', // ←
  ROOM_DESIGN_UPDATED: 'room:design-updated', // ←
  ROOM_VOICE_UPDATED: 'room:voice-updated', // ←
  ROOM_WEBCAM_UPDATED: 'room:webcam-updated', // ←
  ROOM_PRIVATE_UPDATED: 'room:private-updated', // ←
  ROOM_ADVANCED_UPDATED: 'room:advanced-updated', // ←
  ROOM_LOGS_CLEARED: 'room:logs-cleared', // ←
  ROOM_REPORTS_CLEARED: 'room:reports-cleared', // ←
  ROOM_JOIN_REQUEST_NEW: 'room:join-request-new', // ←
  ROOM_JOIN_REQUEST_CANCELLED: 'room:join-request-cancelled', // ←
  ROOM_JOIN_REQUEST_PENDING: 'room:join-request-pending', // ←
  ROOM_USERS: 'room:users', // named by the protocol; neither sent nor handled
  ROOM_JOIN_REJECTED: 'room:join-rejected', // named by the protocol; neither sent nor handled

  // lobby
  LOBBY_OCCUPANCY: 'lobby:occupancy', // ←

  // chat: messages, moderation, profiles, points
  CHAT_SEND: 'chat:send', // → optional answer
  CHAT_DM_SEND: 'chat:dm-send', // → optional answer
  CHAT_KICK_REQUEST: 'chat:kick-request', // → optional answer
  CHAT_BAN_USER_REQUEST: 'chat:ban-user-request', // → optional answer
  CHAT_CLEAR_REQUEST: 'chat:clear-request', // → optional answer
  CHAT_BROADCAST_REQUEST: 'chat:broadcast-request', // → optional answer
  CHAT_MESSAGE_LIKE_TOGGLE: 'chat:message-like-toggle', // → optional answer
  CHAT_IGNORE_TOGGLE: 'chat:ignore-toggle', // → optional answer
  CHAT_POINTS_TRANSFER_REQUEST: 'chat:points-transfer-request', // → optional answer
  CHAT_ACCOUNT_ACTION_REQUEST: 'chat:account-action-request', // → optional answer
  CHAT_AVATAR_UPDATE: 'chat:avatar-update', // → optional answer
  CHAT_VIP_PROFILE_UPDATE: 'chat:vip-profile-update', // → optional answer
  CHAT_WARNING_SEND: 'chat:warning-send', // → optional answer
  CHAT_MUTE_USER_REQUEST: 'chat:mute-user-request', // → optional answer
  CHAT_UNMUTE_USER_REQUEST: 'chat:unmute-user-request', // → optional answer
  CHAT_TYPING: 'chat:typing', // → no answer
  CHAT_PROFILE_VIEW: 'chat:profile-view', // → no answer
  CHAT_PROFILE_LIKE: 'chat:profile-like', // → no answer
  CHAT_ME_PREFS_UPDATE: 'chat:me-prefs-update', // → no answer
  CHAT_MESSAGE: 'chat:message', // ←
  CHAT_TYPING_USER: 'chat:typing-user', // ←
  CHAT_USER_PREFS_UPDATED: 'chat:user-prefs-updated', // ←
  CHAT_CLEARED: 'chat:cleared', // ←
  CHAT_MESSAGE_LIKES_UPDATED: 'chat:message-likes-updated', // ←
  CHAT_IGNORE_LIST: 'chat:ignore-list', // ←
  CHAT_USER_RANK_UPDATED: 'chat:user-rank-updated', // ←
  CHAT_USER_AVATAR_UPDATED: 'chat:user-avatar-updated', // ←
  CHAT_USER_VIP_PROFILE_UPDATED: 'chat:user-vip-profile-updated', // ←
  CHAT_USER_MUTES_UPDATED: 'chat:user-mutes-updated', // ←
  CHAT_KICKED: 'chat:kicked', // ←
  CHAT_USER_BANNED: 'chat:user-banned', // ←
  CHAT_DM_MESSAGE: 'chat:dm-message', // ←
  CHAT_DM_FAILED: 'chat:dm-failed', // ←
  CHAT_BROADCAST: 'chat:broadcast', // ←
  CHAT_POINTS_TRANSFER_NOTICE: 'chat:points-transfer-notice', // ←
  CHAT_ACCOUNT_ACTION: 'chat:account-action', // ←
  CHAT_WARNING: 'chat:warning', // ←
  CHAT_PROFILE_VIEWED: 'chat:profile-viewed', // ←
  CHAT_PROFILE_LIKED: 'chat:profile-liked', // ←
  CHAT_POINTS_RECEIVED: 'chat:points-received', // ←

  // voice: the microphone floor and the room voice's media signalling
  VOICE_REQUEST_MIC: 'voice:request-mic', // → optional answer
  VOICE_RELEASE_MIC: 'voice:release-mic', // → optional answer
  VOICE_ADMIN_LOWER_HAND: 'voice:admin-lower-hand', // → optional answer
  VOICE_ADMIN_LOWER_ALL_BUT: 'voice:admin-lower-all-but', // → optional answer
  VOICE_ADMIN_GIVE_MIC: 'voice:admin-give-mic', // → optional answer
  VOICE_ADMIN_TAKE_FLOOR: 'voice:admin-take-floor', // → optional answer
  VOICE_ADMIN_MERGE_SPEAKER: 'voice:admin-merge-speaker', // → optional answer
  VOICE_ADMIN_SET_TIME: 'voice:admin-set-time', // → optional answer
  VOICE_MUTE_TOGGLE: 'voice:mute-toggle', // → optional answer
  VOICE_RTP_CAPABILITIES: 'voice:rtp-capabilities', // → answer
  VOICE_CREATE_TRANSPORT: 'voice:create-transport', // → answer
  VOICE_CONNECT_TRANSPORT: 'voice:connect-transport', // → answer
  VOICE_PRODUCE: 'voice:produce', // → answer
  VOICE_CONSUME: 'voice:consume', // → answer
  VOICE_FLOOR_STATE: 'voice:floor-state', // ←
  VOICE_MUTE_CHANGED: 'voice:mute-changed', // ←
  VOICE_FLOOR_AUDIT: 'voice:floor-audit', // ←
  VOICE_NEW_PRODUCER: 'voice:new-producer', // ←
  VOICE_PRODUCER_CLOSED: 'voice:producer-closed', // ←

  // call: private calls
  CALL_REQUEST: 'call:request', // → answer
  CALL_ACCEPT: 'call:accept', // → answer
  CALL_REJECT: 'call:reject', // → answer
  CALL_END: 'call:end', // → answer
  CALL_PRODUCE: 'call:produce', // → answer
  CALL_CONSUME: 'call:consume', // → answer
  CALL_INCOMING: 'call:incoming', // ←
  CALL_RINGING: 'call:ringing', // ←
  CALL_ACCEPTED: 'call:accepted', // ←
  CALL_REJECTED: 'call:rejected', // ←
  CALL_ENDED: 'call:ended', // ←
  CALL_PRODUCER_READY: 'call:producer-ready', // ←

  // webcam: publishing, viewer approval and viewing
  WEBCAM_PUBLISH: 'webcam:publish', // → answer
  WEBCAM_PRODUCE: 'webcam:produce', // → answer
  WEBCAM_CONSUME: 'webcam:consume', // → answer
  WEBCAM_UNPUBLISH: 'webcam:unpublish', // → no answer
  WEBCAM_POLICY_UPDATE: 'webcam:policy-update', // → no answer
  WEBCAM_VIEW_REQUEST: 'webcam:view-request', // → no answer
  WEBCAM_VIEW_REQUEST_RESPONSE: 'webcam:view-request-response', // → no answer
  WEBCAM_VIEW_STOP: 'webcam:view-stop', // → no answer
  WEBCAM_KICK_VIEWER: 'webcam:kick-viewer', // → no answer
  WEBCAM_STARTED: 'webcam:started', // ←
  WEBCAM_STOPPED: 'webcam:stopped', // ←
  WEBCAM_VIEW_REQUEST_INCOMING: 'webcam:view-request-incoming', // ←
  WEBCAM_VIEW_ACCEPTED: 'webcam:view-accepted', // ←
  WEBCAM_VIEW_REJECTED: 'webcam:view-rejected', // ←
  WEBCAM_VIEW_WAITING: 'webcam:view-waiting', // ←
  WEBCAM_PRODUCER_CLOSED: 'webcam:producer-closed', // ←
  WEBCAM_VIEW_KICKED: 'webcam:view-kicked', // ←
  WEBCAM_VIEWER_JOINED: 'webcam:viewer-joined', // ←
  WEBCAM_VIEWER_LEFT: 'webcam:viewer-left', // ←
  WEBCAM_PAUSED: 'webcam:paused', // ←
  WEBCAM_RESUMED: 'webcam:resumed', // ←
  WEBCAM_LIST: 'webcam:list', // named by the protocol; neither sent nor handled
} as const)

export type SocketEventName = (typeof SOCKET_EVENTS)[keyof typeof SOCKET_EVENTS]

/** The failures a request of the room protocol is answered with; each value equals its key. */
export const ERROR_CODES = Object.freeze({
  ROOM_NOT_FOUND: 'ROOM_NOT_FOUND',
  ROOM_CAPACITY: 'ROOM_CAPACITY',
  ROOM_EXPIRED: 'ROOM_EXPIRED',
  INVALID_PAYLOAD: 'INVALID_PAYLOAD',
  REJOIN_EXPIRED: 'REJOIN_EXPIRED',
  DM_RECIPIENT_GONE: 'DM_RECIPIENT_GONE',
  DM_NOT_IN_ROOM: 'DM_NOT_IN_ROOM',
  USERNAME_TAKEN: 'USERNAME_TAKEN',
  ROOM_LOCKED: 'ROOM_LOCKED',
  GATE_NO_ADMINS: 'GATE_NO_ADMINS',
  GATE_REJECTED: 'GATE_REJECTED',
  GATE_TIMEOUT: 'GATE_TIMEOUT',
  KICK_FORBIDDEN: 'KICK_FORBIDDEN',
  KICK_TARGET_GONE: 'KICK_TARGET_GONE',
  CLEAR_FORBIDDEN: 'CLEAR_FORBIDDEN',
  BROADCAST_FORBIDDEN: 'BROADCAST_FORBIDDEN',
  CALL_SELF: 'CALL_SELF',
  CALL_TARGET_GONE: 'CALL_TARGET_GONE',
  CALL_TARGET_BUSY: 'CALL_TARGET_BUSY',
  CALL_TARGET_DND: 'CALL_TARGET_DND',
  CALL_ALREADY_IN_CALL: 'CALL_ALREADY_IN_CALL',
  CALL_NOT_FOUND: 'CALL_NOT_FOUND',
  CALL_FORBIDDEN: 'CALL_FORBIDDEN',
  ROOM_BAN_IP: 'ROOM_BAN_IP',
  ROOM_BAN_DEVICE: 'ROOM_BAN_DEVICE',
  ROOM_BAN_COUNTRY: 'ROOM_BAN_COUNTRY',
  SERVER_BAN: 'SERVER_BAN',
} as const)

export type ErrorCode = keyof typeof ERROR_CODES

/**
 * Codes the client meets outside `ERROR_CODES`: two the room session store raises itself, the rest raised
 * by single features (point transfers, image uploads, settings, room accounts).
 */
export const FURTHER_ERROR_CODES = Object.freeze({
  RECONNECT_TIMEOUT: 'RECONNECT_TIMEOUT',
  NOT_IN_ROOM: 'NOT_IN_ROOM',
  DM_REJECTED_BY_USER: 'DM_REJECTED_BY_USER',
  RATE_LIMITED: 'RATE_LIMITED',
  SETTINGS_FORBIDDEN: 'SETTINGS_FORBIDDEN',
  INSUFFICIENT_GIFTABLE_BALANCE: 'INSUFFICIENT_GIFTABLE_BALANCE',
  INSUFFICIENT_BALANCE: 'INSUFFICIENT_BALANCE',
  IMAGE_TOO_LARGE: 'IMAGE_TOO_LARGE',
  UPLOAD_FAILED: 'UPLOAD_FAILED',
  MASTER_ADD_FORBIDDEN: 'MASTER_ADD_FORBIDDEN',
} as const)

export type FurtherErrorCode = keyof typeof FURTHER_ERROR_CODES
