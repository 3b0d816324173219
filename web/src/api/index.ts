// The REST client, its session and cache, media addresses, the service catalogue and the shared reference
// data, in one import for the views.
export { api, REST_BASE, serviceOrigin, joinOrigin, InvalidPathValueError } from './client'
export {
  authSession,
  setWindowRoomToken,
  SESSION_CLEARED_EVENT,
  STORAGE_KEYS,
  type SessionProfile,
} from './authSession'
export { answerSentAt, cachedGet, invalidateApiCache, type CachedGetOptions } from './cache'
export { getImageUrl, resolveTicketAttachUrl } from './media'
export * from './services'
export { useSystemPause, PAUSE_KEYS, type PauseFlag, type PauseKey, type PauseState } from './systemPause'
export { COUNTRIES, countryName, type CountryNameEntry } from './countries'
export { AvatarPictures, avatarUrl, avatarNumberUrl } from './avatars'
