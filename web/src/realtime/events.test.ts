import { describe, expect, it } from 'vitest'
import { ERROR_CODES, FURTHER_ERROR_CODES, SOCKET_EVENTS } from './events'

const names = Object.values(SOCKET_EVENTS)
const upperSnake = (name: string) => name.replace(/[:-]/g, '_').toUpperCase()

describe('SOCKET_EVENTS', () => {
  it('holds 124 distinct event names', () => {
    expect(names).toHaveLength(124)
    expect(new Set(names).size).toBe(124)
  })

  it.each([
    ['conn', 3],
    ['room', 27],
    ['lobby', 1],
    ['chat', 40],
    ['voice', 19],
    ['call', 12],
    ['webcam', 22],
  ])('has %i events in the group %s', (group, count) => {
    expect(names.filter((n) => n.startsWith(`${group}:`))).toHaveLength(count)
  })

  it('names each event "group:name" in lower case with hyphens, keyed by its upper-snake form', () => {
    for (const [key, name] of Object.entries(SOCKET_EVENTS)) {
      expect(name).toMatch(/^[a-z]+:[a-z]+(-[a-z]+)*$/)
      expect(key).toBe(upperSnake(name))
    }
    expect(SOCKET_EVENTS.ROOM_JOIN_FAILED).toBe('room:join-failed')
  })

  it('cannot be changed', () => {
    expect(Object.isFrozen(SOCKET_EVENTS)).toBe(true)
    expect(() => {
      ;(SOCKET_EVENTS as Record<string, string>).ROOM_JOIN = 'x'
    }).toThrow(TypeError)
  })
})

describe('error codes', () => {
  it('ERROR_CODES holds 27 codes, each equal to its key, frozen', () => {
    const entries = Object.entries(ERROR_CODES)
    expect(entries).toHaveLength(27)
    for (const [key, value] of entries) expect(value).toBe(key)
    expect(Object.isFrozen(ERROR_CODES)).toBe(true)
  })

  it('keeps the further codes apart from the table', () => {
    const further = Object.entries(FURTHER_ERROR_CODES)
    expect(further).toHaveLength(10)
    for (const [key, value] of further) {
      expect(value).toBe(key)
      expect(key in ERROR_CODES).toBe(false)
    }
    expect(Object.isFrozen(FURTHER_ERROR_CODES)).toBe(true)
  })
})
