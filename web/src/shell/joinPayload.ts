// What the launcher hands a room window. The payload travels in the room window's URL, so the encoding
// must give back exactly the same record for any user name: every script, emoji, and the characters that
// Base64 and URLs treat specially.

export interface JoinUser {
  username: string
  /** 1-based avatar number. */
  avatar: number
  /** The rank, an account type ("guest", "member", "owner", ...). */
  type: string
  permissions?: Record<string, boolean> | null
  vip?: Record<string, unknown> | null
  rootAccountId?: number | null
}

/** A guest's payload carries only `roomId` and `user` {`username`, `avatar`, `type`}. */
export interface JoinPayload {
  roomId: number
  vipToken?: string | null
  roomToken?: string | null
  user: JoinUser
}

const CHUNK = 0x8000

function bytesToBase64(bytes: Uint8Array): string {
  let binary = ''
  for (let i = 0; i < bytes.length; i += CHUNK) binary += String.fromCharCode(...bytes.subarray(i, i + CHUNK))
  return btoa(binary)
}

// atob forgives missing padding and stray spaces; a payload that was cut or altered must not decode.
const STRICT_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/

function base64ToBytes(text: string): Uint8Array {
  if (!STRICT_BASE64.test(text)) throw new Error('not Base64')
  const binary = atob(text)
  const bytes = new Uint8Array(binary.length)
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i)
  return bytes
}

/** JSON, as UTF-8, as standard padded Base64. */
export function encodeJoinPayload(payload: JoinPayload): string {
  return bytesToBase64(new TextEncoder().encode(JSON.stringify(payload)))
}

/** The exact inverse of `encodeJoinPayload`; null for anything that is not such a text. */
export function decodeJoinPayload(base64: string): JoinPayload | null {
  try {
    const json = new TextDecoder('utf-8', { fatal: true }).decode(base64ToBytes(base64))
    const value: unknown = JSON.parse(json)
    return typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as JoinPayload) : null
  } catch {
    return null
  }
}

/** The room window's page address; "+", "/" and "=" of the Base64 text are percent-encoded. */
export function roomWindowUrl(payload: JoinPayload): string {
  return `/room?p=${encodeURIComponent(encodeJoinPayload(payload))}`
}

// URLSearchParams would read a raw "+" as a space; the value is only percent-decoded.
function queryValue(search: string, name: string): string | null {
  for (const part of search.replace(/^\?/, '').split('&')) {
    const eq = part.indexOf('=')
    if ((eq < 0 ? part : part.slice(0, eq)) === name) return eq < 0 ? '' : decodeURIComponent(part.slice(eq + 1))
  }
  return null
}

/** This window's payload, from the query value `p`; null when absent or not decodable. */
export function getRoomJoinParams(search: string = window.location.search): JoinPayload | null {
  try {
    const value = queryValue(search, 'p')
    return value ? decodeJoinPayload(value) : null
  } catch {
    return null
  }
}
