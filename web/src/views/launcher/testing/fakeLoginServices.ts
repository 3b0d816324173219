// A stand-in for the REST calls of a room login: each call answers what the test scripted (a body, a failure
// with a code and message, or "throws" for a request that never got an answer), and every call is recorded.
import type { AxiosResponse } from 'axios'
import type { LoginServices } from '../login/loginFlow'

type Reply = { body: Record<string, unknown> } | { fail: { code?: string; message?: string } } | 'throws'

export type FakeLoginScript = Partial<Record<Exclude<keyof LoginServices, 'deviceFingerprint'>, Reply>> & {
  fingerprint?: string | null
}

export const ok = (body: Record<string, unknown>): Reply => ({ body })
export const failed = (code?: string, message?: string): Reply => ({ fail: { code, message } })

export function fakeLoginServices(script: FakeLoginScript = {}) {
  const calls: Array<[string, ...unknown[]]> = []
  const answer =
    (name: Exclude<keyof LoginServices, 'deviceFingerprint'>, fallback: Record<string, unknown>) =>
    (...args: unknown[]): Promise<AxiosResponse> => {
      calls.push([name, ...args])
      const reply = script[name] ?? ok(fallback)
      if (reply === 'throws') return Promise.reject(new Error('network'))
      if ('fail' in reply) return Promise.reject(Object.assign(new Error('refused'), { response: { data: reply.fail } }))
      return Promise.resolve({ data: reply.body } as AxiosResponse)
    }
  const services: LoginServices = {
    checkUsernameExists: answer('checkUsernameExists', { exists: false }),
    rootExistsForRoom: answer('rootExistsForRoom', { exists: false }),
    vipNameExists: answer('vipNameExists', { exists: false }),
    authenticateRoot: answer('authenticateRoot', { success: false }),
    authenticateOwner: answer('authenticateOwner', { success: false }),
    authenticateMember: answer('authenticateMember', { success: false }),
    authenticateVip: answer('authenticateVip', { success: false }),
    deviceFingerprint: () => Promise.resolve(script.fingerprint === undefined ? 'fp-0123456789abcdef' : script.fingerprint),
  }
  return { services, calls, called: () => calls.map(([name]) => name) }
}
