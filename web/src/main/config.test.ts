import { describe, expect, test } from 'vitest'
import { googleClientIdFor, STAND_IN_GOOGLE_CLIENT_ID } from './config'

describe('the Google client id a build carries', () => {
  test.each([
    ['no settings: the stand-in on its default port', {}, STAND_IN_GOOGLE_CLIENT_ID],
    ['the stand-in on another port', { serviceOrigin: 'http://127.0.0.1:9000' }, STAND_IN_GOOGLE_CLIENT_ID],
    ['the stand-in by name, with a trailing slash', { serviceOrigin: 'http://localhost:8787/' }, STAND_IN_GOOGLE_CLIENT_ID],
    ['the real service without an id', { serviceOrigin: 'https://api.example.com' }, ''],
    ['a look-alike of a loopback name', { serviceOrigin: 'http://127.0.0.1.example.com' }, ''],
    ['an id given', { serviceOrigin: 'https://api.example.com', googleClientId: 'real.apps' }, 'real.apps'],
    ['an id given for the stand-in', { serviceOrigin: 'http://127.0.0.1:8787', googleClientId: 'mine' }, 'mine'],
  ])('%s', (_, settings, expected) => {
    expect(googleClientIdFor(settings)).toBe(expected)
  })
})
