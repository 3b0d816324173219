// Ids as the client keeps them. The service names members, calls, webcams, requests and messages by ids that
// are text, but a service written in another language (or a database column) may send the same id as a
// number. Every map, set and comparison of the client keys on text, so a numeric id would silently miss: a
// member never found, a call never matched, a like never counted. The window's socket turns such ids into
// text as events and answers arrive, before any listener reads them.

/** Fields that hold one member, call, webcam, request or message id. */
const ID_FIELD = /^(?:id|to|by|clientId|[a-z]+ClientId|callId|messageId|requestId|producerId|[a-z]+ProducerId)$/
/** Fields that hold a list of such ids, or a map whose values are ids. */
const ID_LIST_FIELD = /^(?:[a-z]*ClientIds|[a-z]*ProducerIds|ignored)$/
/**
 * Records whose numbers are what they say: the room (its id is the number the REST service uses), a VIP
 * profile (its id is the shop's), the settings sections, media attachments, and the media unit's transport
 * and RTP descriptions (a header extension's id is a number the media library needs as one). They are left
 * as they came.
 */
const KEPT_AS_SENT = new Set([
  'room',
  'vip',
  'design',
  'voice',
  'webcam',
  'private',
  'advanced',
  'image',
  'audio',
  'rtpParameters',
  'rtpCapabilities',
  'iceParameters',
  'iceCandidates',
  'dtlsParameters',
  'sctpParameters',
])

const asText = (value: unknown): unknown => (typeof value === 'number' && Number.isFinite(value) ? String(value) : value)

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && Object.getPrototypeOf(value) === Object.prototype

function idsOf(value: unknown): unknown {
  if (Array.isArray(value)) return value.map((item) => (isRecord(item) ? normaliseWireIds(item) : asText(item)))
  if (isRecord(value)) {
    for (const key of Object.keys(value)) value[key] = asText(value[key])
  }
  return value
}

/**
 * The payload with every numeric id made text, in place (a payload is the socket's own parsed copy); nested
 * records and lists are walked. Anything that is not a plain record or list comes back unchanged.
 */
export function normaliseWireIds<T>(payload: T): T {
  if (Array.isArray(payload)) {
    for (const item of payload) normaliseWireIds(item)
    return payload
  }
  if (!isRecord(payload)) return payload
  const record: Record<string, unknown> = payload
  for (const key of Object.keys(record)) {
    const value = record[key]
    if (KEPT_AS_SENT.has(key)) continue
    if (ID_FIELD.test(key)) record[key] = asText(value)
    else if (ID_LIST_FIELD.test(key)) record[key] = idsOf(value)
    else if (typeof value === 'object' && value !== null) normaliseWireIds(value)
  }
  return payload
}
