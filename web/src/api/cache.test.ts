import type { AxiosResponse, InternalAxiosRequestConfig } from 'axios'
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { api, REST_BASE } from './client'
import { answerSentAt, cachedGet, cacheKey, invalidateApiCache } from './cache'
import { VipProfileService } from './services/VipProfileService'

interface Pending {
  config: InternalAxiosRequestConfig
  answer(data: unknown): void
  fail(status?: number): void
}

let requests: Pending[]

/** Every request waits until the test answers it. */
function holdRequests() {
  requests = []
  api.defaults.adapter = (config) =>
    new Promise<AxiosResponse>((resolve, reject) =>
      requests.push({
        config,
        answer: (data) => resolve({ data, status: 200, statusText: 'OK', headers: {}, config }),
        fail: (status = 500) => reject(Object.assign(new Error(`status ${status}`), { response: { status, data: {} }, config })),
      }),
    )
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] })
  vi.setSystemTime(1_000_000)
  holdRequests()
  invalidateApiCache()
})

afterEach(() => {
  vi.useRealTimers()
})

/** Fetches a key once and stores the answer at the current time. */
async function primed(data: unknown) {
  const first = cachedGet('/rooms')
  requests.shift()!.answer(data)
  return first
}

describe('cachedGet', () => {
  it('shares one request among callers of a key and gives them all the same response', async () => {
    const a = cachedGet('/rooms')
    const b = cachedGet('/rooms')
    expect(requests).toHaveLength(1)
    requests[0].answer(['room'])
    const [ra, rb] = await Promise.all([a, b])
    expect(ra).toBe(rb)
    expect(ra.data).toEqual(['room'])
  })

  it.each([
    { age: 10_000, refreshes: 0 },
    { age: 20_000, refreshes: 0 },
    { age: 20_001, refreshes: 1 },
    { age: 30_000, refreshes: 1 },
    { age: 59_999, refreshes: 1 },
  ])('answers from the cache at once at age $age ms, refreshing $refreshes time(s) in the background', async ({ age, refreshes }) => {
    const stored = await primed('old')
    vi.setSystemTime(1_000_000 + age)
    expect(await cachedGet('/rooms')).toBe(stored)
    expect(await cachedGet('/rooms')).toBe(stored)
    expect(requests).toHaveLength(refreshes)
  })

  it('tells when the request behind a cached answer was sent, however late the answer is handed out', async () => {
    const call = cachedGet('/rooms')
    vi.setSystemTime(1_000_400)
    requests.shift()!.answer('old')
    expect(answerSentAt(await call)).toBe(1_000_000)
    vi.setSystemTime(1_030_000)
    expect(answerSentAt(await cachedGet('/rooms'))).toBe(1_000_000)
    requests.shift()!.answer('new')
    await flush()
    expect(answerSentAt(await cachedGet('/rooms'))).toBe(1_030_000)
    expect(answerSentAt({ data: null } as AxiosResponse)).toBeUndefined()
  })

  it('serves the refreshed answer once the background request has come back', async () => {
    await primed('old')
    vi.setSystemTime(1_030_000)
    await cachedGet('/rooms')
    requests.shift()!.answer('new')
    await flush()
    expect((await cachedGet('/rooms')).data).toBe('new')
    expect(requests).toHaveLength(0)
  })

  it.each([60_000, 61_000])('fetches anew at age %i ms and answers only when that request completes', async (age) => {
    await primed('old')
    vi.setSystemTime(1_000_000 + age)
    let settled = false
    const call = cachedGet('/rooms').then((r) => ((settled = true), r))
    await flush()
    expect(requests).toHaveLength(1)
    expect(settled).toBe(false)
    requests[0].answer('new')
    expect((await call).data).toBe('new')
  })

  it('keeps the entry when a background refresh fails, and tries again on a later call', async () => {
    const stored = await primed('old')
    vi.setSystemTime(1_030_000)
    await cachedGet('/rooms')
    requests.shift()!.fail()
    await flush()
    expect(await cachedGet('/rooms')).toBe(stored)
    expect(requests).toHaveLength(1)
  })

  it('stores nothing when a request fails: the next call sends a new one', async () => {
    const first = cachedGet('/rooms')
    requests.shift()!.fail(503)
    await expect(first).rejects.toMatchObject({ response: { status: 503 } })
    const second = cachedGet('/rooms')
    expect(requests).toHaveLength(1)
    requests[0].answer('ok')
    expect((await second).data).toBe('ok')
  })

  it('keys by the sorted given parameters, so their order does not matter', async () => {
    expect(cacheKey('/x', { b: 2, a: 1, c: null, d: undefined })).toBe(`${REST_BASE}/x?a=1&b=2`)
    expect(cacheKey('/x', { q: 'a b&c' })).toBe(`${REST_BASE}/x?q=a%20b%26c`)
    expect(cacheKey('/x', { c: null })).toBe(`${REST_BASE}/x`)
    const a = cachedGet('/x', { params: { b: 2, a: 1, c: null } })
    const b = cachedGet('/x', { params: { a: 1, b: 2 } })
    expect(requests).toHaveLength(1)
    expect(requests[0].config.params).toEqual({ b: 2, a: 1, c: null })
    requests[0].answer('x')
    expect(await a).toBe(await b)
  })

  it('drops keys by predicate, by contained text or all of them', async () => {
    for (const url of ['/rooms', '/vip-profiles', '/vip-profiles/3']) {
      const call = cachedGet(url)
      requests.shift()!.answer(url)
      await call
    }
    const cached = () => [...window.__korvexApiCache!.cache.keys()].map((k) => k.slice(REST_BASE.length))
    invalidateApiCache('/vip-profiles')
    expect(cached()).toEqual(['/rooms'])
    invalidateApiCache((key) => key.endsWith('/rooms'))
    expect(cached()).toEqual([])
  })

  it('does not store an answer whose key was dropped while it was in flight', async () => {
    const call = cachedGet('/rooms')
    invalidateApiCache()
    requests.shift()!.answer('stale')
    expect((await call).data).toBe('stale')
    cachedGet('/rooms')
    expect(requests).toHaveLength(1)
  })

  it('sends the next profile read to the network after a profile was updated, not after a failed update', async () => {
    const read = VipProfileService.getVipProfileById(3)
    requests.shift()!.answer({ id: 3 })
    await read
    const failed = VipProfileService.updateVipProfile(1, { bio: 'x' })
    requests.shift()!.fail(400)
    await expect(failed).rejects.toBeTruthy()
    await VipProfileService.getVipProfileById(3)
    expect(requests).toHaveLength(0)

    const saved = VipProfileService.updateVipProfile(1, { bio: 'y' })
    requests.shift()!.answer({ success: true })
    await saved
    void VipProfileService.getVipProfileById(3)
    expect(requests.map((r) => r.config.url)).toEqual(['/vip-profiles/3'])
  })
})
