import { describe, expect, it } from 'vitest'
import { member } from '../testing/roomFixtures'
import { listenerSpeakerName, micStateOf, micTimer, queuePositionOf, speakerNameForListener, talkButtonView, type TalkButtonInput } from './floorRules'

const NOW = 1_700_000_000_000

describe('turn timer', () => {
  it.each([
    ['no speaker', null, 300, NOW, { key: 'chat.room.micTimer.free', warn: false, hasSpeaker: false }],
    ['an unlimited turn', 's', 0, NOW, { key: 'chat.room.micTimer.unlimited', unlimited: true, warn: false }],
    ['a fresh 5-minute turn', 's', 300, NOW, { key: null, time: '05:00', warn: false }],
    ['300 s granted 290 s ago', 's', 300, NOW - 290_000, { key: null, time: '00:10', warn: true }],
    ['300 s granted 289.5 s ago (whole seconds elapsed)', 's', 300, NOW - 289_500, { time: '00:11', warn: false }],
    ['a turn past its time stays at 00:00', 's', 60, NOW - 75_000, { time: '00:00', warn: true }],
    ['a missing grant time shows the full duration', 's', 90, null, { time: '01:30', warn: false }],
  ])('%s', (_case, speaker, duration, grantedAt, expected) => {
    expect(micTimer(speaker, duration, grantedAt, NOW)).toMatchObject(expected)
  })
})

describe('floor standing', () => {
  it.each([
    [null, ['me'], [], 'none'],
    ['me', ['x', 'me'], ['me'], 'speaker'],
    ['me', ['x'], ['y', 'me'], 'queued'],
    ['me', [], [], 'none'],
  ] as const)('own id %s with speakers %j and queue %j is %s', (own, speakers, queue, expected) => {
    expect(micStateOf(own, speakers, queue)).toBe(expected)
  })

  it('counts the queue position from 1, 0 when not queued', () => {
    expect(queuePositionOf('me', ['a', 'b', 'me'])).toBe(3)
    expect(queuePositionOf('me', ['a'])).toBe(0)
  })
})

describe("the speaker's name for a listener", () => {
  const users = [member('me', { username: 'Me' }), member('s', { username: 'ABCDEFGHIJKLM' }), member('t', { username: 'ABCDEFGHIJK' })]
  it.each([
    ['a 13-character name is cut to 11 and "..", whole in the tooltip', 's', 'ABCDEFGHIJ' + 'K..', 'ABCDEFGHIJKLM'],
    ['an 11-character name stays whole', 't', 'ABCDEFGHIJK', 'ABCDEFGHIJK'],
    ['the user speaking shows nothing', 'me', '', ''],
    ['a speaker who is not a member shows nothing', 'gone', '', ''],
    ['no speaker shows nothing', null, '', ''],
  ])('%s', (_case, speaker, shown, whole) => {
    expect(speakerNameForListener(speaker, 'me', users)).toBe(shown)
    expect(listenerSpeakerName(speaker, 'me', users)).toBe(whole)
  })
})

describe('talk button', () => {
  const input = (over: Partial<TalkButtonInput> = {}): TalkButtonInput => ({
    inCall: false,
    cooldownSeconds: 0,
    mutedFromVoice: false,
    micState: 'none',
    queuePosition: 0,
    ...over,
  })

  it.each([
    ['free', input(), 'chat.room.footer.talkTitleTake', false, null, {}],
    ['speaking', input({ micState: 'speaker' }), 'chat.room.footer.talkTitleRelease', false, null, { active: true }],
    ['queued third', input({ micState: 'queued', queuePosition: 3 }), 'chat.room.footer.talkTitleQueued', false, null, { queued: true }],
    ['cooling down', input({ cooldownSeconds: 2 }), 'chat.room.toast.micCooldownBody', true, '2s', { 'mic-cooldown': true, 'disabled-btn': true }],
    ['speaking while a cooldown runs stays usable', input({ micState: 'speaker', cooldownSeconds: 2 }), 'chat.room.footer.talkTitleRelease', false, null, { 'mic-cooldown': false }],
    ['muted from voice', input({ mutedFromVoice: true }), 'chat.room.footer.talkTitleMuted', true, null, { 'disabled-btn': true }],
    ['in a call, even while speaking', input({ inCall: true, micState: 'speaker' }), 'chat.room.footer.talkTitleInCall', true, null, { 'disabled-btn': true }],
    ['muted from voice while speaking', input({ mutedFromVoice: true, micState: 'speaker' }), 'chat.room.footer.talkTitleMuted', true, null, {}],
  ])('%s', (_case, state, tooltip, disabled, label, classes) => {
    const view = talkButtonView(state)
    expect(view.tooltip.key).toBe(tooltip)
    expect(view.disabled).toBe(disabled)
    expect(view.cooldownLabel).toBe(label)
    expect(view.classes).toMatchObject(classes)
  })

  it('puts the numbers into the tooltips', () => {
    expect(talkButtonView(input({ micState: 'queued', queuePosition: 2 })).tooltip.params).toEqual({ n: 2 })
    expect(talkButtonView(input({ cooldownSeconds: 3 })).tooltip.params).toEqual({ n: 3 })
  })
})
