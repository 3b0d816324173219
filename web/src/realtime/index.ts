// The realtime room client in one import: the window's connection, the protocol's vocabulary, the room data
// model, the room session store and keep-awake.
export * from './events'
export * from './model'
export {
  accountTypeKey,
  ACCOUNT_TYPE_USER_KEY,
  formatAccountType,
  getUserColor,
  isStaffType,
  normalizeAccountType,
} from './accountType'
export {
  CLIENT_ID_STORAGE_KEY,
  SOCKET_NAMESPACE,
  createSocketConnection,
  getClientId,
  useSocket,
  useSocketEvent,
  type ConnectionStatus,
  type HandshakeAuth,
  type SocketConnection,
  type SocketLike,
} from './socket'
export { readVoiceFloor, emptyMicFloor, type MicFloor } from './voiceFloor'
export {
  CONNECTION_LOST,
  MESSAGE_CAP,
  RECONNECT_WINDOW_MS,
  buildOutgoingMessage,
  createRoomSession,
  useRoomSession,
  type AccountActionNotice,
  type BanRequest,
  type JoinParams,
  type MessageStyle,
  type MuteRequest,
  type PointsTransfer,
  type RoomSession,
  type SessionActions,
  type SessionFields,
  type SessionError,
  type SessionState,
} from './roomSession'
export { setKeepAwake } from './keepAwake'
