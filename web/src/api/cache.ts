// The small GET cache of one window. The lobby, the VIP profiles, the points history, the countries and the
// pause flags are read often (focus refetches, 30-s polling, several views at once); callers of one key share
// one request while it is in flight, are answered from memory while the entry is young, and keep being
// answered at once (while one background request refreshes it) until the entry is stale.
import type { AxiosResponse } from 'axios'
import { api } from './client'

export interface CachedGetOptions {
  params?: Record<string, unknown>
  /** Age after which an entry is no longer served (default 60,000 ms). */
  staleMs?: number
  /** Age after which serving an entry also refreshes it in the background (default 20,000 ms). */
  refreshAfterMs?: number
}

interface CacheEntry {
  response: AxiosResponse
  storedAt: number
}

const cache = new Map<string, CacheEntry>()
const inflight = new Map<string, Promise<AxiosResponse>>()
/** When the request behind each answer was sent. */
const sentAt = new WeakMap<AxiosResponse, number>()

/**
 * When the request that fetched this answer was sent (ms since the epoch), or undefined for an answer that did
 * not come through the cache. A cached answer may be much older than the moment it is handed out: whatever
 * the caller learnt by other means since this time is newer than the answer.
 */
export function answerSentAt(response: AxiosResponse): number | undefined {
  return sentAt.get(response)
}

/** The full request URL, then the given parameters sorted by name, so the order they were passed in is irrelevant. */
export function cacheKey(url: string, params?: Record<string, unknown>): string {
  const full = api.getUri({ url })
  if (!params) return full
  const query = Object.keys(params)
    .filter((name) => params[name] !== undefined && params[name] !== null)
    .sort()
    .map((name) => `${name}=${encodeURIComponent(String(params[name]))}`)
    .join('&')
  return query ? `${full}?${query}` : full
}

/**
 * Sends the GET and registers it as the key's request in flight. Only the request still registered when it
 * ends may store its answer: an invalidation in between means the answer may already be out of date.
 */
function fetchInto(key: string, url: string, params: Record<string, unknown> | undefined): Promise<AxiosResponse> {
  const sent = Date.now()
  const request = api.get(url, params ? { params } : undefined).then(
    (response) => {
      sentAt.set(response, sent)
      if (inflight.get(key) === request) {
        cache.set(key, { response, storedAt: Date.now() })
        inflight.delete(key)
      }
      return response
    },
    (error: unknown) => {
      if (inflight.get(key) === request) inflight.delete(key)
      throw error
    },
  )
  inflight.set(key, request)
  return request
}

// eslint-disable-next-line @typescript-eslint/no-explicit-any -- the same default as the client's own methods
export function cachedGet<T = any>(url: string, options: CachedGetOptions = {}): Promise<AxiosResponse<T>> {
  const { params, staleMs = 60_000, refreshAfterMs = 20_000 } = options
  const key = cacheKey(url, params)
  const entry = cache.get(key)
  const age = entry ? Date.now() - entry.storedAt : Infinity
  if (entry && age < staleMs) {
    if (age > refreshAfterMs && !inflight.has(key)) {
      // A failed refresh only clears its mark; the entry stays until it is stale.
      fetchInto(key, url, params).catch(() => undefined)
    }
    return Promise.resolve(entry.response as AxiosResponse<T>)
  }
  const pending = inflight.get(key)
  if (pending) return pending as Promise<AxiosResponse<T>>
  return fetchInto(key, url, params) as Promise<AxiosResponse<T>>
}

/**
 * Drops cached and in-flight keys: all of them without an argument, those a predicate accepts, or those that
 * contain the given text.
 */
export function invalidateApiCache(match?: ((key: string) => boolean) | string): void {
  if (match === undefined) {
    cache.clear()
    inflight.clear()
    return
  }
  const drop = typeof match === 'function' ? match : (key: string) => key.includes(String(match))
  for (const map of [cache, inflight]) {
    for (const key of [...map.keys()]) {
      if (drop(key)) map.delete(key)
    }
  }
}

declare global {
  interface Window {
    __korvexApiCache?: {
      cache: Map<string, CacheEntry>
      inflight: Map<string, Promise<AxiosResponse>>
      invalidate: typeof invalidateApiCache
    }
  }
}

if (typeof window !== 'undefined' && !window.__korvexApiCache) {
  window.__korvexApiCache = { cache, inflight, invalidate: invalidateApiCache }
}
