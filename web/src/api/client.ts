// The one HTTP client through which every window talks to the service's REST interface. Interceptors
// (authSession.ts) and the GET cache (cache.ts) are layered on this instance, so every service object shares
// them. Requests can only reach the REST base: the stored credentials ride on every request, so an absolute
// address slipped in by a caller must never carry them to another host.
import axios, { type AxiosInstance } from 'axios'
import { SERVICE_ORIGIN } from '@/main/config'

/** Joins an origin and a path with exactly one "/" between them. */
export function joinOrigin(origin: string, path: string): string {
  return `${origin.replace(/\/+$/, '')}/${path.replace(/^\/+/, '')}`
}

/** The service origin without trailing slashes. */
export const serviceOrigin: string = SERVICE_ORIGIN.replace(/\/+$/, '')

/** Every catalogue path is joined to this. */
export const REST_BASE: string = joinOrigin(serviceOrigin, 'api')

export const api: AxiosInstance = axios.create({
  baseURL: REST_BASE,
  allowAbsoluteUrls: false,
})

/** A value that cannot stand as one path segment ("", "." or ".."); thrown before any request is sent. */
export class InvalidPathValueError extends Error {
  constructor(readonly value: unknown) {
    super(`invalid path value: ${JSON.stringify(value)}`)
    this.name = 'InvalidPathValueError'
  }
}

/**
 * One path segment: the value's text percent-encoded, so "/", "?", "#" and spaces stay inside the segment.
 * Empty, "." and ".." would change which resource the path names, so they are refused.
 */
export function segment(value: string | number): string {
  const text = value === null || value === undefined ? '' : String(value)
  if (text === '' || text === '.' || text === '..') throw new InvalidPathValueError(value)
  return encodeURIComponent(text)
}

/** Tagged template for catalogue paths: each interpolated value becomes one encoded segment. */
export function path(strings: TemplateStringsArray, ...values: Array<string | number>): string {
  let out = strings[0]
  values.forEach((value, i) => {
    out += segment(value) + strings[i + 1]
  })
  return out
}

/** True for a value a method sends "when given": present and not an empty text. */
export function given<T>(value: T | null | undefined | ''): value is T {
  return value !== undefined && value !== null && value !== ''
}

/** The given entries of a record, for query parameters and bodies that leave out what was not given. */
export function onlyGiven(record: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(record).filter(([, value]) => given(value)))
}
