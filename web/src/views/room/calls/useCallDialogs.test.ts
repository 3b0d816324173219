import { describe, expect, test, vi } from 'vitest'
import { ref } from 'vue'
import { fakeCallEngine, flushMicrotasks, useCallTestScope } from '../media/testing/fakeCall'
import type { MicState } from '../members/memberRows'
import { keyT } from '../testing/roomFixtures'
import { createCallDialogs } from './useCallDialogs'

const inScope = useCallTestScope()

function setup({ micState = 'none' as MicState } = {}) {
  return inScope(() => {
    const engine = fakeCallEngine()
    const notices: Array<[string, string, string | undefined]> = []
    const order: string[] = []
    const removed = ref(false)
    const dialogs = createCallDialogs({
      engine: engine.call,
      myMicState: ref(micState),
      releaseMic: () => order.push('release-mic'),
      removalAlertUp: () => removed.value,
      notify: {
        warning: (title, body) => void notices.push(['warning', title, body]),
        info: (title, body) => void notices.push(['info', title, body]),
      },
      t: keyT,
    })
    return { ...engine, dialogs, notices, order, removed }
  })
}

describe('notices when a call goes away', () => {
  test.each([
    ['no-answer', ['warning', 'chat.room.toast.noAnswer', 'chat.room.toast.noAnswerBody']],
    ['gone', ['warning', 'chat.room.toast.userLeft', 'chat.room.toast.userLeftBody']],
    [undefined, ['warning', 'chat.room.toast.callRejected', 'chat.room.toast.callRejectedBody']],
  ])('the own call turned away (%s) shows its notice once', async (reason, notice) => {
    const t = setup()
    void t.call.requestCall('omar', 'Omar')
    await flushMicrotasks()
    t.socket.push('call:rejected', { callId: 'call-1', reason })
    expect(t.notices).toEqual([notice])
  })

  test('cancelling the own call or having it accepted shows nothing', async () => {
    const t = setup()
    void t.call.requestCall('omar', 'Omar')
    await flushMicrotasks()
    t.socket.push('call:accepted', { callId: 'call-1', peerClientId: 'omar', peerUsername: 'Omar' })
    await t.call.endCall()
    void t.call.requestCall('omar', 'Omar')
    await t.call.endCall()
    expect(t.notices).toEqual([])
  })

  test.each([
    ['disconnected', false, [['warning', 'chat.room.toast.callEnded', 'chat.room.toast.callEndedBody']]],
    ['no-answer', false, [['info', 'chat.room.toast.callEnded', undefined]]],
    ['ended', false, []],
    ['disconnected', true, []],
  ])('a call in progress ended for "%s" (kicked or banned: %s)', async (reason, removed, notices) => {
    const t = setup()
    await t.acceptCallFromOmar()
    t.removed.value = removed
    t.socket.push('call:ended', { callId: 'c1', by: 'omar', byUsername: 'Omar', reason })
    expect(t.notices).toEqual(notices)
  })
})

describe('answering and the in-call clock', () => {
  test('answering while holding the room microphone gives it back before accepting', async () => {
    const t = setup({ micState: 'speaker' })
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    expect(t.dialogs.amISpeakingOnRoomMic.value).toBe(true)
    const accepted = t.dialogs.answerCall()
    t.order.push(...t.socket.sent.map((s) => s.event))
    await accepted
    expect(t.order).toEqual(['release-mic', 'call:accept'])
  })

  test('the clock counts the call in minutes and seconds and stops with it', async () => {
    const t = setup()
    expect(t.dialogs.activeCallDurationDisplay.value).toBe('0:00')
    await t.acceptCallFromOmar()
    expect(t.dialogs.activeCallDurationDisplay.value).toBe('00:00')
    vi.advanceTimersByTime(65_000)
    expect(t.dialogs.activeCallDurationDisplay.value).toBe('01:05')
    await t.call.endCall()
    expect(vi.getTimerCount()).toBe(0)
    expect(t.dialogs.activeCallDurationDisplay.value).toBe('0:00')
  })
})
