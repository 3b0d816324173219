import { describe, expect, test } from 'vitest'
import { endNotice, formatCallDuration, rejectionNotice } from './callRules'

describe('the in-call duration', () => {
  test.each([
    [null, 5_000, '0:00'],
    [undefined, 5_000, '0:00'],
    [0, 99_000, '0:00'],
    [1_000, 1_000, '00:00'],
    [1_000, 500, '00:00'],
    [1_000, 10_999, '00:09'],
    [1_000, 66_000, '01:05'],
    [1_000, 1_000 + 600_000, '10:00'],
    [1_000, 1_000 + 3_600_000 + 61_000, '61:01'],
  ])('started %s, now %s: %s', (startedAt, now, shown) => {
    expect(formatCallDuration(startedAt, now)).toBe(shown)
  })
})

describe('notices when a call goes away', () => {
  test.each([
    ['no-answer', { kind: 'warning', title: 'chat.room.toast.noAnswer', body: 'chat.room.toast.noAnswerBody' }],
    ['rejected', { kind: 'warning', title: 'chat.room.toast.callRejected', body: 'chat.room.toast.callRejectedBody' }],
    ['gone', { kind: 'warning', title: 'chat.room.toast.userLeft', body: 'chat.room.toast.userLeftBody' }],
    ['busy', { kind: 'info', title: 'chat.room.toast.callEnded' }],
  ])('the own call turned away for "%s"', (reason, notice) => {
    expect(rejectionNotice(reason)).toEqual(notice)
  })

  test.each([
    ['disconnected', { kind: 'warning', title: 'chat.room.toast.callEnded', body: 'chat.room.toast.callEndedBody' }],
    ['no-answer', { kind: 'info', title: 'chat.room.toast.callEnded' }],
    ['ended', null],
    ['left', null],
  ])('a call in progress ended for "%s"', (reason, notice) => {
    expect(endNotice(reason)).toEqual(notice)
  })
})
