import { describe, expect, test, vi } from 'vitest'
import { ENDED_NOTICE_MS } from './privateCall'
import { fakeCallEngine, flushMicrotasks, useCallTestScope } from './testing/fakeCall'

const inScope = useCallTestScope()
const flush = flushMicrotasks
const setup = () => inScope(() => fakeCallEngine())
type Setup = ReturnType<typeof setup>
const inCallWithOmar = (t: Setup, callId?: string) => t.acceptCallFromOmar(callId)

/** The user calls Omar and the service names the call `call-1`; Omar has not answered. */
async function callingOmar(t: Setup) {
  const placed = t.call.requestCall('omar', 'Omar')
  t.socket.push('call:ringing', { callId: 'call-1', calleeClientId: 'omar', calleeUsername: 'Omar' })
  return placed
}

const audioElements = () => [...document.querySelectorAll('audio')]

describe('a call from ringing to talking', () => {
  test('an accepted call opens the raw default microphone, sends it as the voice producer does and plays the peer at full volume', async () => {
    const t = setup()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    expect(t.call.incomingCall.value).toEqual({ callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    expect(t.sounds.sounding('incoming.mp3')).toMatchObject([{ loop: true, volume: 0.5 }])

    expect(await t.call.acceptCall()).toEqual({ ok: true })
    expect(t.socket.requests('call:accept').map((r) => r.payload)).toEqual([{ callId: 'c1' }])
    expect(t.ringing('incoming.mp3')).toBe(0)
    t.socket.push('call:accepted', { callId: 'c1', peerClientId: 'omar', peerUsername: 'Omar' })
    await flush()

    expect(t.call.activeCall.value).toMatchObject({ callId: 'c1', peerClientId: 'omar', peerUsername: 'Omar' })
    expect([t.call.incomingCall.value, t.call.isInCall.value]).toEqual([null, true])
    expect(t.media.constraints).toEqual([
      {
        audio: { echoCancellation: false, noiseSuppression: false, autoGainControl: false, sampleRate: 48000, sampleSize: 16, channelCount: 1 },
        video: false,
      },
    ])
    const [produce] = t.socket.requests('call:produce')
    expect(produce.payload).toMatchObject({ callId: 'c1', kind: 'audio', transportId: t.devices.live('send')[0].id })
    expect(produce.payload.rtpParameters.encodings[0].maxBitrate).toBe(64000)
    // The receive transport is made with the call, before anything is announced.
    expect(t.devices.live('recv')).toHaveLength(1)

    t.socket.push('call:producer-ready', { callId: 'c1', producerId: 'peer-1' })
    await flush()
    expect(t.socket.requests('call:consume').map((r) => r.payload)).toMatchObject([
      { callId: 'c1', producerId: 'peer-1', transportId: t.devices.live('recv')[0].id },
    ])
    expect(audioElements().map((a) => [a.volume, a.muted])).toEqual([[1, false]])
  })

  test('mute switches the call microphone off and on; a mute set while it opens is applied once it is open', async () => {
    const t = setup()
    t.media.holdMicrophone()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    await t.call.acceptCall()
    t.socket.push('call:accepted', { callId: 'c1', peerClientId: 'omar', peerUsername: 'Omar' })
    t.call.toggleMicMute()
    t.media.openMicrophone()
    await flush()
    const [microphone] = t.media.microphones
    expect([t.call.isMicMuted.value, microphone.enabled]).toEqual([true, false])
    t.call.toggleMicMute()
    expect([t.call.isMicMuted.value, microphone.enabled]).toEqual([false, true])
  })

  test('a refused microphone leaves the call up and the peer audible', async () => {
    const t = setup()
    t.media.denyMicrophone()
    await inCallWithOmar(t)
    t.socket.push('call:producer-ready', { callId: 'c1', producerId: 'peer-1' })
    await flush()
    expect(t.call.activeCall.value?.callId).toBe('c1')
    expect(t.socket.requests('call:produce')).toHaveLength(0)
    expect(audioElements()).toHaveLength(1)
  })
})

describe('events that race or do not belong', () => {
  test('a call ringing here is ignored during an active or placed call, and replaced by another ringing one', async () => {
    const t = setup()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    t.socket.push('call:incoming', { callId: 'c2', fromClientId: 'hala' })
    expect(t.call.incomingCall.value).toEqual({ callId: 'c2', fromClientId: 'hala', fromUsername: '' })
    // The ring restarted: one element sounds, the first one is silent.
    expect(t.sounds.created.map((a) => a.paused)).toEqual([true, false])
    await t.call.rejectCall()
    expect(t.socket.requests('call:reject').map((r) => r.payload)).toEqual([{ callId: 'c2' }])

    void t.call.requestCall('rami', 'Rami')
    t.socket.push('call:incoming', { callId: 'c3', fromClientId: 'hala', fromUsername: 'Hala' })
    expect(t.call.incomingCall.value).toBeNull()
  })

  test('ringing before the answer to the request names the placed call and starts the ringback', async () => {
    const t = setup()
    t.socket.hold('call:request')
    const placed = t.call.requestCall('omar', 'Omar')
    expect(t.call.outgoingCall.value).toMatchObject({ callId: null, calleeClientId: 'omar', calleeUsername: 'Omar' })
    t.socket.push('call:ringing', { callId: 'call-1', calleeClientId: 'omar', calleeUsername: 'omar-renamed' })
    expect(t.call.outgoingCall.value).toMatchObject({ callId: 'call-1', calleeUsername: 'Omar' })
    expect(t.sounds.sounding('ringing.mp3')).toMatchObject([{ loop: true, volume: 0.5 }])
    t.socket.release('call:request')
    expect(await placed).toEqual({ ok: true, callId: 'call-1' })
    expect(t.call.outgoingCall.value?.callId).toBe('call-1')
  })

  test('a peer announced before the receive transport is ready is consumed once it is; a newer announcement replaces it', async () => {
    const t = setup()
    t.socket.hold('voice:create-transport')
    await inCallWithOmar(t)
    t.socket.push('call:producer-ready', { callId: 'c1', producerId: 'peer-1' })
    t.socket.push('call:producer-ready', { callId: 'c1', producerId: 'peer-2' })
    t.socket.push('call:producer-ready', { callId: 'other', producerId: 'x' })
    expect(t.socket.requests('call:consume')).toHaveLength(0)
    t.socket.release('voice:create-transport')
    await flush()
    expect(t.socket.requests('call:consume').map((r) => r.payload.producerId)).toEqual(['peer-2'])
    expect(audioElements()).toHaveLength(1)
  })

  test.each([
    ['with no call at all', async () => {}],
    ['for a call ringing here that the user has not accepted', async (t: Setup) => t.socket.push('call:incoming', { callId: 'c9', fromClientId: 'x' })],
    ['for another call than the own placed one', async (t: Setup) => void (await callingOmar(t))],
  ])('an acceptance %s never opens the microphone and is answered with an end', async (_case, before) => {
    const t = setup()
    await before(t)
    t.socket.push('call:accepted', { callId: 'c9', peerClientId: 'mallory', peerUsername: 'Mallory' })
    await flush()
    expect(t.media.constraints).toEqual([])
    expect(t.call.activeCall.value).toBeNull()
    expect(t.socket.requests('call:end').map((r) => r.payload)).toEqual([{ callId: 'c9' }])
  })

  test('a rejection counts only for the own placed call of that id', async () => {
    const t = setup()
    await callingOmar(t)
    t.socket.push('call:rejected', { callId: 'other', reason: 'rejected' })
    expect(t.call.consumeRejection()).toBeNull()
    t.socket.push('call:rejected', { callId: 'call-1' })
    expect([t.call.outgoingCall.value, t.ringing('ringing.mp3'), t.hangups()]).toEqual([null, 0, 1])
    expect(t.call.consumeRejection()).toEqual({ reason: 'rejected' })
    expect(t.call.consumeRejection()).toBeNull()
  })
})

describe('cancelling while placing', () => {
  test.each([
    ['the answer names the call', false],
    ['the ringing names the call before the answer', true],
  ])('once %s, the call is ended once and nothing is shown', async (_case, ringingFirst) => {
    const t = setup()
    t.socket.hold('call:request')
    const placed = t.call.requestCall('omar', 'Omar')
    expect(await t.call.endCall()).toEqual({ ok: true })
    expect(t.socket.requests('call:end')).toHaveLength(0)
    if (ringingFirst) t.socket.push('call:ringing', { callId: 'call-1', calleeClientId: 'omar', calleeUsername: 'Omar' })
    t.socket.release('call:request')
    await placed
    t.socket.push('call:ringing', { callId: 'call-1', calleeClientId: 'omar', calleeUsername: 'Omar' })
    t.socket.push('call:accepted', { callId: 'call-1', peerClientId: 'omar', peerUsername: 'Omar' })
    await flush()
    expect(t.socket.requests('call:end').map((r) => r.payload)).toEqual([{ callId: 'call-1' }])
    expect([t.call.outgoingCall.value, t.call.activeCall.value, t.ringing('ringing.mp3'), t.media.constraints.length]).toEqual([null, null, 0, 0])
  })
})

describe('ending', () => {
  test('the peer hanging up shows the ended notice for 4 seconds and plays the hang-up once; the own end plays nothing', async () => {
    const t = setup()
    await inCallWithOmar(t)
    t.socket.push('call:ended', { callId: 'c1', by: 'omar', byUsername: 'Omar', reason: 'ended' })
    expect(t.call.endedNotice.value).toEqual({ byUsername: 'Omar', reason: 'ended' })
    expect(t.hangups()).toBe(1)
    expect(t.call.consumeEndReason()).toEqual({ reason: 'ended', by: 'omar' })
    vi.advanceTimersByTime(ENDED_NOTICE_MS - 1)
    expect(t.call.endedNotice.value).not.toBeNull()
    vi.advanceTimersByTime(1)
    expect(t.call.endedNotice.value).toBeNull()

    await inCallWithOmar(t, 'c2')
    expect(await t.call.endCall()).toEqual({ ok: true })
    t.socket.push('call:ended', { callId: 'c2', by: 'me', byUsername: 'Sara', reason: 'ended' })
    expect(t.socket.requests('call:end').map((r) => r.payload)).toEqual([{ callId: 'c2' }])
    expect([t.hangups(), t.call.endedNotice.value]).toEqual([1, null])
  })

  test('"no-answer" while talking plays the hang-up but shows no ended notice', async () => {
    const t = setup()
    await inCallWithOmar(t)
    t.socket.push('call:ended', { callId: 'c1', by: 'omar', byUsername: 'Omar', reason: 'no-answer' })
    expect([t.call.activeCall.value, t.call.endedNotice.value, t.hangups()]).toEqual([null, null, 1])
    expect(t.call.consumeEndReason()).toEqual({ reason: 'no-answer', by: 'omar' })
  })

  test.each([
    ['the caller cancelling a call ringing here', { by: 'omar', byUsername: 'Omar' }, { byUsername: 'Omar', reason: 'cancelled' }, 1],
    ['the service ending it without a name', { reason: 'no-answer' }, null, 0],
  ])('a call ringing here ends by %s', async (_case, fields, notice, hangups) => {
    const t = setup()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    t.socket.push('call:ended', { callId: 'c1', ...fields })
    expect([t.call.incomingCall.value, t.ringing('incoming.mp3'), t.call.endedNotice.value, t.hangups()]).toEqual([null, 0, notice, hangups])
  })

  test.each([
    ['hangs up', (t: Setup) => void t.call.endCall()],
    ['is hung up on', (t: Setup) => t.socket.push('call:ended', { callId: 'c1', by: 'omar', byUsername: 'Omar' })],
    ['leaves the room', (t: Setup) => t.call.leaveRoom()],
    ["'s session ends", (t: Setup) => (t.session.state = 'left')],
  ])('the microphone stops and the peer goes silent when the user %s', async (_case, end) => {
    const t = setup()
    await inCallWithOmar(t)
    t.socket.push('call:producer-ready', { callId: 'c1', producerId: 'peer-1' })
    await flush()
    expect(audioElements()).toHaveLength(1)
    end(t)
    await flush()
    expect(t.media.microphones[0].readyState).toBe('ended')
    expect([audioElements().length, t.call.activeCall.value, t.call.isMicMuted.value]).toEqual([0, null, false])
  })

  test('a session that ends while a call rings and another is placed clears both rings and sends nothing', async () => {
    const t = setup()
    await callingOmar(t)
    t.session.state = 'kicked'
    expect([t.call.outgoingCall.value, t.call.isInCall.value, t.ringing('ringing.mp3')]).toEqual([null, false, 0])
    expect(t.socket.requests('call:end')).toHaveLength(0)
  })
})

describe('placing a call', () => {
  test.each([
    ['without a target', '', null, { ok: false, code: 'INVALID_PAYLOAD' }],
    ['refused by the service', 'omar', { message: 'This user does not accept calls.', code: 'CALL_TARGET_DND' }, { ok: false, code: 'CALL_TARGET_DND', message: 'This user does not accept calls.' }],
    ['refused without a reason', 'omar', { message: undefined, code: undefined }, { ok: false, code: 'INVALID_PAYLOAD', message: 'Could not place the call.' }],
  ])('%s gives its code and text and leaves no call behind', async (_case, target, failure, result) => {
    const t = setup()
    if (failure) t.socket.fail('call:request', failure.message, { code: failure.code })
    expect(await t.call.requestCall(target, 'Omar')).toEqual(result)
    expect(t.call.isInCall.value).toBe(false)
  })

  test('a second call while one rings here is refused without asking the service', async () => {
    const t = setup()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    expect(await t.call.requestCall('hala', 'Hala')).toEqual({ ok: false, code: 'CALL_ALREADY_IN_CALL', message: 'You are already in a call.' })
    expect(t.socket.requests('call:request')).toHaveLength(0)
  })
})

describe('sound preferences', () => {
  test('turning every alert off silences the ring of the call ringing now; a later call rings as usual', () => {
    const t = setup()
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    t.call.setCallSoundPrefs({ disableAll: true, disableWhileTalking: false })
    expect([t.ringing('incoming.mp3'), t.call.incomingCall.value?.callId]).toEqual([0, 'c1'])
    t.socket.push('call:ended', { callId: 'c1' })
    t.socket.push('call:incoming', { callId: 'c2', fromClientId: 'omar', fromUsername: 'Omar' })
    expect(t.ringing('incoming.mp3')).toBe(1)
  })

  test('a ring the web view refused is retried on the next click only while it is still wanted', async () => {
    const t = setup()
    t.sounds.refuse(2)
    t.socket.push('call:incoming', { callId: 'c1', fromClientId: 'omar', fromUsername: 'Omar' })
    t.socket.push('call:incoming', { callId: 'c2', fromClientId: 'hala', fromUsername: 'Hala' })
    await flush()
    document.dispatchEvent(new MouseEvent('click'))
    await flush()
    expect(t.sounds.created.map((a) => [a.plays, a.paused])).toEqual([
      [1, true],
      [2, false],
    ])
  })
})
