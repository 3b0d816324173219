import { describe, expect, it } from 'vitest'
import { decodeJoinPayload, encodeJoinPayload, getRoomJoinParams, roomWindowUrl, type JoinPayload } from './joinPayload'

const guest = (username: string, roomId = 7): JoinPayload => ({ roomId, user: { username, avatar: 3, type: 'guest' } })

const member: JoinPayload = {
  roomId: 42,
  vipToken: null,
  roomToken: 'tok.en+/=',
  user: {
    username: 'سارا',
    avatar: 12,
    type: 'member',
    permissions: { kick: true, ban: false },
    vip: null,
    rootAccountId: null,
  },
}

/** What a room window does with the address it was opened at. */
const reopen = (payload: JoinPayload) => getRoomJoinParams(roomWindowUrl(payload).slice('/room'.length))

describe('join payload in the room-window address', () => {
  it.each([
    ['Arabic', guest('محمد الأحمد')],
    ['Persian', guest('پژمان گیلانی')],
    ['emoji outside the BMP', guest('🎧 DJ 🔥👩🏽‍🎤')],
    ['tilde and greater-than', guest('~>~>~ a>b ~')],
    ['quotes and markup', guest('"</script><b>&amp;')],
    ['a lone surrogate', guest('x\ud800y')],
    ['a full member payload', member],
  ])('decodes exactly what was encoded: %s', (_name, payload) => {
    expect(reopen(payload)).toEqual(payload)
  })

  it('keeps "+", "/" and "=" of the Base64 text through the query value', () => {
    // ">" and "~" bytes put "+" and "/" into the Base64 text; this length needs padding.
    const payload = guest('>>>~~~?', 1)
    const base64 = encodeJoinPayload(payload)
    expect(base64).toMatch(/\+/)
    expect(base64).toMatch(/\//)
    expect(base64).toMatch(/=$/)
    const url = roomWindowUrl(payload)
    expect(url).toBe(`/room?p=${base64.replace(/\+/g, '%2B').replace(/\//g, '%2F').replace(/=/g, '%3D')}`)
    expect(reopen(payload)).toEqual(payload)
  })

  it('uses standard padded Base64 of UTF-8 JSON', () => {
    const payload = guest('é', 5)
    // "é" travels as its two UTF-8 bytes C3 A9 ("LDqS" in the Base64 text).
    expect(encodeJoinPayload(payload)).toBe(
      'eyJyb29tSWQiOjUsInVzZXIiOnsidXNlcm5hbWUiOiLDqSIsImF2YXRhciI6MywidHlwZSI6Imd1ZXN0In19',
    )
  })

  const valid = encodeJoinPayload(guest('ok!'))
  it('refuses Base64 without its padding', () => {
    const unpadded = valid.replace(/=+$/, '')
    expect(unpadded).not.toBe(valid)
    expect(getRoomJoinParams(`?p=${encodeURIComponent(unpadded)}`)).toBeNull()
  })

  it.each([
    ['no query', ''],
    ['an empty value', '?p='],
    ['another parameter only', '?q=abc'],
    ['a cut Base64 text', `?p=${encodeURIComponent(valid.slice(0, -4))}`],
    ['characters outside Base64', '?p=eyJ%20yb29tSWQiOjd9'],
    ['bytes that are not UTF-8', `?p=${encodeURIComponent(btoa('{"roomId":"\xff\xfe"}'))}`],
    ['UTF-8 that is not JSON', `?p=${encodeURIComponent(btoa('roomId=7'))}`],
    ['JSON that is not a record', `?p=${encodeURIComponent(btoa('[1,2]'))}`],
    ['a broken percent escape', '?p=%E0%A4%A'],
  ])('gives null for %s', (_name, search) => {
    expect(getRoomJoinParams(search)).toBeNull()
  })

  it('reads a raw "+" as "+", not as a space', () => {
    const payload = guest('>>>~~~?', 1)
    expect(getRoomJoinParams(`?x=1&p=${encodeJoinPayload(payload)}`)).toEqual(payload)
    expect(decodeJoinPayload(encodeJoinPayload(payload).replace('+', ' '))).toBeNull()
  })
})
