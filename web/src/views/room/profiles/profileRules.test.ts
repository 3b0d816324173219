import { describe, expect, it } from 'vitest'
import { changedInfo, infoEditOf, livePatch, securityRefusal } from './profileRules'
import type { VipProfile } from './vipProfileView'

describe('the password change by code', () => {
  it.each([
    ['no code', { code: '  ', next: 'abcd', confirm: 'abcd' }, 'Code is required.'],
    ['no new password', { code: 'X1', next: '', confirm: '' }, 'New password is required.'],
    ['three characters, confirmation differing too', { code: 'X1', next: 'abc', confirm: 'xyz' }, 'Password must be at least 4 characters.'],
    ['a confirmation that differs', { code: 'X1', next: 'abcd', confirm: 'abce' }, 'Passwords do not match.'],
    ['a complete form', { code: ' X1 ', next: 'abcd', confirm: 'abcd' }, null],
  ])('%s: %s', (_case, form, refusal) => {
    expect(securityRefusal(form)).toBe(refusal)
  })
})

describe('saving the details', () => {
  // A number where text is expected, as an older record may hold.
  const profile: VipProfile = { id: 1, real_name: 'Nora', gender: null, about: 'old', bio: '', background: 'r2.png', work: 7 as unknown as string }

  it('sends only the fields that differ as text, null counting as empty', () => {
    const edit = { ...infoEditOf(profile), gender: '', work: '7', about: 'new', background: '' }
    expect(changedInfo(edit, profile)).toEqual({ about: 'new', background: '' })
  })

  it('an untouched edit copy changes nothing', () => {
    expect(changedInfo(infoEditOf(profile), profile)).toEqual({})
  })

  it.each([
    ['motto, bio and background go to the room, emptied ones as null', { about: 'hi', bio: '', background: '', work: 'x' }, { about: 'hi', bio: null, background: null }],
    ['details alone are not announced', { work: 'x', gender: 'Male' }, null],
  ])('%s', (_case, changes, patch) => {
    expect(livePatch(changes)).toEqual(patch)
  })
})
