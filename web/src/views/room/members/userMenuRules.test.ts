import { describe, expect, it } from 'vitest'
import { mayOpenUserMenu, privateChatRefusal, userMenuItems, userMenuPlacement, withMention, type MenuFeatures } from './userMenuRules'

const allFeatures: MenuFeatures = {
  privateChat: true,
  sendPoints: true,
  voiceCall: true,
  viewWebcam: true,
  viewProfile: true,
  mention: true,
  adminMenu: true,
}
const noFeatures: MenuFeatures = {
  privateChat: false,
  sendPoints: false,
  voiceCall: false,
  viewWebcam: false,
  viewProfile: false,
  mention: false,
  adminMenu: false,
}

const target = (over: Partial<{ isCurrent: boolean; vipId: number | null; broadcastingWebcam: boolean }> = {}) => ({
  isCurrent: false,
  vipId: null,
  broadcastingWebcam: false,
  ...over,
})

describe('opening the member menu', () => {
  it.each([
    ['another member, as a guest', { isCurrent: false, isVipProfile: false }, 0, true],
    ['own row, as a guest', { isCurrent: true, isVipProfile: false }, 0, false],
    ['own row, as a member', { isCurrent: true, isVipProfile: false }, 1, false],
    ['own row, as a bold VIP guest', { isCurrent: true, isVipProfile: true }, 0, true],
    ['own row, as an admin', { isCurrent: true, isVipProfile: false }, 2, true],
  ])('%s: %s', (_case, row, rank, opens) => {
    expect(mayOpenUserMenu(row, rank)).toBe(opens)
  })

  it.each([
    ['300 px above the bottom opens upward', 500, 800, { left: '40px', bottom: '306px' }, true],
    ['exactly 340 px above the bottom opens downward', 460, 800, { left: '40px', top: '460px' }, false],
    ['near the top opens downward', 100, 800, { left: '40px', top: '100px' }, false],
    ['below the window bottom keeps the menu inside', 810, 800, { left: '40px', bottom: '0px' }, true],
  ])('%s', (_case, y, height, style, upward) => {
    expect(userMenuPlacement(40, y, height)).toEqual({ style, opensUpward: upward })
  })
})

describe('member menu items', () => {
  it.each([
    ['another member, every feature, as admin', target(), 2, true, allFeatures, ['privateChat', 'voiceCall', 'mention', 'ignore', 'adminMenu']],
    [
      'a broadcasting VIP, as a VIP guest',
      target({ vipId: 4, broadcastingWebcam: true }),
      0,
      true,
      allFeatures,
      ['privateChat', 'sendPoints', 'voiceCall', 'viewWebcam', 'viewProfile', 'mention', 'ignore'],
    ],
    ['a VIP target, without a VIP profile of my own', target({ vipId: 4 }), 0, false, allFeatures, ['privateChat', 'voiceCall', 'viewProfile', 'mention', 'ignore']],
    ['own row as admin', target({ isCurrent: true }), 2, false, allFeatures, ['adminMenu']],
    ['own row as a bold VIP', target({ isCurrent: true, vipId: 2 }), 0, true, allFeatures, ['viewProfile']],
    ['another member with no later feature present', target({ vipId: 4, broadcastingWebcam: true }), 6, true, noFeatures, ['ignore']],
  ])('%s', (_case, menuTarget, rank, vip, features, items) => {
    expect(userMenuItems(menuTarget, { ownRank: rank, isCurrentUserVip: vip, features })).toEqual(items)
  })
})

describe('private messages and mentions', () => {
  it.each([
    ['nobody muted', false, false, null],
    ['the user is muted from private messages', true, false, 'privateBlocked'],
    ['the member is muted from private messages', false, true, 'userUnavailable'],
    ['both: the user is told first', true, true, 'privateBlocked'],
  ])('%s', (_case, own, theirs, refusal) => {
    const mutes = { text: false, voice: false, private: theirs, webcam: false }
    expect(privateChatRefusal({ private: own }, { mutes })).toBe(refusal)
  })

  it.each([
    ['', 'Sara', '@Sara '],
    ['hi', 'Sara', 'hi @Sara '],
    ['hi   ', 'Sara', 'hi @Sara '],
    ['hi\n', 'سارة', 'hi @سارة '],
  ])('%j mentioning %s gives %j', (text, name, expected) => {
    expect(withMention(text, name)).toBe(expected)
  })
})
