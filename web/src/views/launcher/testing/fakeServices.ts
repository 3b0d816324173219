// Scripted stand-ins for a feature's REST calls: each call answers what the test scripted (a body, a refusal
// with the service's error body and HTTP status, no answer at all, or a function of its own), else the
// feature's default body; every call is recorded with its arguments.

export type Reply =
  | { body: unknown }
  | { fail: Record<string, unknown>; status?: number }
  | 'network'
  | ((...args: unknown[]) => Promise<unknown>)

export type Script<Name extends string> = Partial<Record<Name, Reply | Reply[]>>

export const ok = (body: unknown = {}): Reply => ({ body })
export const refused = (code: string, fields: Record<string, unknown> = {}, status = 400): Reply => ({
  fail: { code, ...fields },
  status,
})
/** A refusal that carries only an HTTP status and the service's message (or nothing). */
export const status = (status: number, fields: Record<string, unknown> = {}): Reply => ({ fail: fields, status })

/** The error the HTTP client rejects with when the service answered with an error body. */
export const serviceError = (data: Record<string, unknown>, status = 400) =>
  Object.assign(new Error(`Request failed with status code ${status}`), { response: { status, data } })

/** A promise the test settles by hand: a request still running. */
export function pending<T = unknown>() {
  let resolve!: (value: T) => void
  let reject!: (error: unknown) => void
  const promise = new Promise<T>((res, rej) => {
    resolve = res
    reject = rej
  })
  return { promise, resolve, reject, reply: (() => promise) as Reply }
}

export function fakeServices<Name extends string, T>(defaults: Record<Name, unknown>, script: Script<Name> = {}) {
  const calls: Array<[Name, ...unknown[]]> = []
  const queues = new Map<Name, Reply[]>()
  const setReply = (name: Name, reply: Reply | Reply[]) => queues.set(name, Array.isArray(reply) ? [...reply] : [reply])
  for (const [name, reply] of Object.entries(script) as Array<[Name, Reply | Reply[]]>) setReply(name, reply)
  const answer =
    (name: Name) =>
    (...args: unknown[]): Promise<never> => {
      calls.push([name, ...args])
      const queue = queues.get(name)
      // The last scripted reply keeps answering once the ones before it are used.
      const reply = queue && queue.length > 1 ? queue.shift()! : queue?.[0] ?? ok(defaults[name])
      if (typeof reply === 'function') return reply(...args) as Promise<never>
      if (reply === 'network') return Promise.reject(new Error('Network Error'))
      if ('fail' in reply) return Promise.reject(serviceError(reply.fail, reply.status))
      return Promise.resolve(structuredClone(reply.body) as never)
    }
  const services = Object.fromEntries((Object.keys(defaults) as Name[]).map((name) => [name, answer(name)])) as unknown as T
  return {
    services,
    calls,
    called: () => calls.map(([name]) => name),
    /** The arguments of each call of one method, in order. */
    argsOf: (name: Name) => calls.filter(([n]) => n === name).map(([, ...args]) => args),
    /** Scripts a method again from now on. */
    script: setReply,
  }
}
