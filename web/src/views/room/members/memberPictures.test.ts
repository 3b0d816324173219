import { describe, expect, it } from 'vitest'
import { avatarUrl } from '@/api'
import { crownPicture, profileImageFor, rowSlots, SLOT_PICTURES, userStatusIcon } from './memberPictures'
import { member } from '../testing/roomFixtures'

const mutes = (over: Partial<Record<'text' | 'voice' | 'private' | 'webcam', boolean>> = {}) => ({
  text: false,
  voice: false,
  private: false,
  webcam: false,
  ...over,
})

type SlotInput = Parameters<typeof rowSlots>[0]
const state = (over: Partial<SlotInput> = {}): SlotInput => ({
  isTyping: false,
  mutes: mutes(),
  isMuted: false,
  broadcastingWebcam: false,
  micState: 'none',
  ...over,
})

describe('row slots', () => {
  it.each([
    ['nothing going on', state(), { text: null, camera: null, mic: null, privateMuted: false, selfMuted: false }],
    ['typing wins over muted from chat', state({ isTyping: true, mutes: mutes({ text: true }) }), { text: 'typing' }],
    ['muted from chat', state({ mutes: mutes({ text: true }) }), { text: 'mutedFromChat' }],
    ['broadcasting wins over muted from webcam', state({ broadcastingWebcam: true, mutes: mutes({ webcam: true }) }), { camera: 'broadcastingWebcam' }],
    ['muted from webcam', state({ mutes: mutes({ webcam: true }) }), { camera: 'mutedFromWebcam' }],
    ['speaking wins over muted from the mic', state({ micState: 'speaker', mutes: mutes({ voice: true }) }), { mic: 'speaking' }],
    ['queued wins over muted from the mic', state({ micState: 'queued', mutes: mutes({ voice: true }) }), { mic: 'waitingForMic' }],
    ['muted from the mic', state({ mutes: mutes({ voice: true }) }), { mic: 'mutedFromMic' }],
    ['private-mute and self-mute badges', state({ isMuted: true, mutes: mutes({ private: true }) }), { privateMuted: true, selfMuted: true }],
    ['no mute record at all', state({ mutes: null }), { text: null, camera: null, mic: null, privateMuted: false }],
  ])('%s', (_case, input, expected) => {
    expect(rowSlots(input)).toMatchObject(expected)
  })

  it('names a picture for every slot state', () => {
    for (const key of ['typing', 'mutedFromChat', 'broadcastingWebcam', 'mutedFromWebcam', 'speaking', 'waitingForMic', 'mutedFromMic'] as const) {
      expect(SLOT_PICTURES[key]).toBeTruthy()
    }
  })
})

describe('member pictures', () => {
  it.each([
    ['available', false],
    ['away', true],
    ['busy', true],
    ['phone', true],
    ['eating', true],
    ['sleeping', true],
    ['dancing', false],
  ])('status %s has a presence picture: %s', (status, shown) => {
    expect(userStatusIcon(status) !== '').toBe(shown)
  })

  it.each([
    ['an avatar number shows the picture one below it', member('a', { username: 'Ali', avatar: 5 }), avatarUrl(4)],
    ['avatar number 0 shows picture 0', member('a', { username: 'Ali', avatar: 0 }), avatarUrl(0)],
    ['a stranger shows picture 0', undefined, avatarUrl(0)],
    [
      'a bold VIP shows its logo from the service',
      member('a', { username: 'Ali', avatar: 5, vip: { id: 1, typeWeight: 'bold', logo: 'https://cdn.example/l.png' } }),
      'https://cdn.example/l.png',
    ],
    ['a VIP of normal weight keeps its avatar', member('a', { avatar: 5, vip: { id: 1, typeWeight: 'normal', logo: 'https://cdn.example/l.png' } }), avatarUrl(4)],
  ])('%s', (_case, user, expected) => {
    expect(profileImageFor(user)).toBe(expected)
  })

  it('gives any VIP a crown, its type logo when it has one', () => {
    expect(crownPicture({ isVipProfile: false, vipNormal: false, vipTypeLogo: null })).toBe('')
    expect(crownPicture({ isVipProfile: false, vipNormal: true, vipTypeLogo: null })).toBe(SLOT_PICTURES.crown)
    expect(crownPicture({ isVipProfile: true, vipNormal: false, vipTypeLogo: 'https://x/t.png' })).toBe('https://x/t.png')
  })
})
