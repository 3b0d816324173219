import { describe, expect, it } from 'vitest'
import {
  defaultsOf,
  DEFAULT_ROOM_DESIGN,
  DEFAULTS,
  duplexValue,
  durationValue,
  restoreSection,
  sectionBody,
  SETTINGS_SECTIONS,
  takeSection,
  unwrapSection,
} from './settings'

describe('taking an answer into a form', () => {
  it.each([
    [7.8, 5],
    [0.4, 1],
    [3.9, 3],
    ['3', 1], // not a number: the default stays
  ])('a duplex limit of %j shows %j', (given, shown) => {
    const form = defaultsOf('voice')
    takeSection('voice', form, { maxDuplexSpeakers: given })
    expect(form.maxDuplexSpeakers).toBe(shown)
  })

  it('skips what fails its test, field by field', () => {
    const voice = defaultsOf('voice')
    takeSection('voice', voice, { whoCanTalk: '', durationGuest: 45, durationMember: '60', durationMaster: Number.NaN })
    expect(voice).toMatchObject({ whoCanTalk: 'all', durationGuest: 45, durationMember: 300, durationMaster: 0 })
    const advanced = defaultsOf('advanced')
    takeSection('advanced', advanced, { allowAddingMasters: 'no', deactivateUrls: true, roomLock: 'gate', lockReason: '' })
    expect(advanced).toMatchObject({ allowAddingMasters: true, deactivateUrls: true, roomLock: 'gate', lockReason: '' })
  })

  it('takes an empty title from the service, but only a filled one from the room store', () => {
    const fromService = { ...defaultsOf('design'), title: 'Old' }
    takeSection('design', fromService, { title: '', backColor: '' })
    expect(fromService).toMatchObject({ title: '', backColor: DEFAULT_ROOM_DESIGN.backColor })
    const fromStore = { ...defaultsOf('design'), title: 'Typed' }
    takeSection('design', fromStore, { title: '' }, 'filled')
    expect(fromStore.title).toBe('Typed')
  })

  it('reads a section out of its answer’s data member, or the answer itself', () => {
    expect(unwrapSection({ success: true, data: { whoCanDm: 'admins' } })).toEqual({ whoCanDm: 'admins' })
    expect(unwrapSection({ whoCanDm: 'admins' })).toEqual({ whoCanDm: 'admins' })
    expect(unwrapSection('nope')).toBeNull()
  })
})

describe('Restore Defaults', () => {
  it('resets only the design’s colours', () => {
    const design = { ...defaultsOf('design'), backColor: '#000000', title: 'Nights', welcome: 'Hi %NAME%', mobileTheme: 4 }
    restoreSection('design', design)
    expect(design).toEqual({ ...DEFAULT_ROOM_DESIGN, title: 'Nights', welcome: 'Hi %NAME%', mobileTheme: 4 })
  })

  it.each(SETTINGS_SECTIONS.filter((s) => s !== 'design'))('resets every field of %s', (section) => {
    const form = defaultsOf(section) as unknown as Record<string, unknown>
    for (const key of Object.keys(form)) form[key] = typeof form[key] === 'boolean' ? !form[key] : 'changed'
    restoreSection(section, form as never)
    expect(form).toEqual(DEFAULTS[section])
  })

  it('keeps the master switches for a viewer who may not change them', () => {
    const advanced = { ...defaultsOf('advanced'), allowAddingMasters: false, allowChangingRoomSettings: false, roomLock: 'gate' }
    restoreSection('advanced', advanced, false)
    expect(advanced).toMatchObject({ allowAddingMasters: false, allowChangingRoomSettings: false, roomLock: 'open' })
  })
})

describe('what Apply sends', () => {
  it.each([
    ['', 0],
    ['  ', 0],
    ['abc', 0],
    [-5, 0],
    ['120', 120],
    [90.7, 90],
  ])('a duration field of %j as %j', (given, sent) => {
    expect(durationValue(given)).toBe(sent)
  })

  it.each([
    ['', 1],
    [0, 1],
    ['0', 1],
    [9, 5],
    ['3', 3],
    [-2, 1],
  ])('a duplex field of %j as %j', (given, sent) => {
    expect(duplexValue(given)).toBe(sent)
  })

  it('sends empty texts as null and the numbers as numbers', () => {
    expect(sectionBody('design', { ...defaultsOf('design'), title: '', welcome: '' })).toMatchObject({ title: null, welcome: null })
    expect(sectionBody('design', defaultsOf('design'))).not.toHaveProperty('mobileTheme')
    expect(sectionBody('voice', { ...defaultsOf('voice'), durationGuest: '', durationMaster: '45', maxDuplexSpeakers: '' })).toEqual({
      whoCanTalk: 'all',
      durationGuest: 0,
      durationMember: 300,
      durationAdmin: 300,
      durationSuperAdmin: 300,
      durationMaster: 45,
      maxDuplexSpeakers: 1,
    })
    expect(Object.keys(sectionBody('advanced', defaultsOf('advanced')))).toEqual([
      'allowAddingMasters',
      'allowChangingRoomSettings',
      'roomLock',
      'lockReason',
      'disableAvatars',
      'deactivateUrls',
    ])
  })
})
