import { describe, expect, test, vi } from 'vitest'
import { createLogger, loggable } from './logger'
import { micFailureCause } from './micFailure'

describe('why the microphone could not be opened', () => {
  test.each([
    ['NotFoundError', 'no-microphone'],
    ['OverconstrainedError', 'no-microphone'],
    ['NotAllowedError', 'permission-refused'],
    ['SecurityError', 'permission-refused'],
    ['NotReadableError', 'device-busy'],
    ['AbortError', 'device-busy'],
    ['TypeError', 'unknown'],
  ])('%s: %s', (name, cause) => {
    expect(micFailureCause(new DOMException('x', name))).toBe(cause)
  })

  test.each([[undefined], ['NotAllowedError'], [{ name: 7 }]])('%j is unknown', (value) => {
    expect(micFailureCause(value)).toBe('unknown')
  })
})

describe('media log lines', () => {
  test('name an error by its name and message, as text the host’s log can carry', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined)
    createLogger('voice').warn('opening the microphone failed', new DOMException('Permission denied', 'NotAllowedError'), 3)
    expect(warn).toHaveBeenCalledWith('[korvex:voice]', 'opening the microphone failed', 'NotAllowedError: Permission denied', 3)
    warn.mockRestore()
    expect([loggable(new TypeError('')), loggable({ name: 'x' })]).toEqual(['TypeError', { name: 'x' }])
  })
})
