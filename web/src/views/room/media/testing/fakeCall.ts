// A call engine over the media test doubles, for the engine's own tests and the call views'.
import { afterEach, beforeEach, vi } from 'vitest'
import { effectScope, type EffectScope } from 'vue'
import { createPrivateCall } from '../privateCall'
import { FakeMediaSocket, fakeDevices, fakePlatform, fakeSession, fakeSounds } from './fakeMedia'

const quiet = { debug() {}, warn() {}, error() {} }

/** Call inside an effect scope: the engine's listeners and watcher live in it. */
export function fakeCallEngine(clientId = 'me') {
  const socket = new FakeMediaSocket()
  const devices = fakeDevices()
  const media = fakePlatform()
  const sounds = fakeSounds()
  const session = fakeSession(clientId)
  const platform = { ...media.platform, createAudio: sounds.createAudio }
  const call = createPrivateCall({ socket, session, clientId, platform, createDevice: devices.createDevice, logger: quiet })
  return {
    socket,
    devices,
    media,
    sounds,
    session,
    call,
    /** How many elements of `file` sound now. */
    ringing: (file: string) => sounds.sounding(file).length,
    hangups: () => sounds.created.filter((a) => a.file.endsWith('hangup.mp3')).length,
    /** An incoming call from Omar, accepted here and confirmed by the service. */
    async acceptCallFromOmar(callId = 'c1') {
      socket.push('call:incoming', { callId, fromClientId: 'omar', fromUsername: 'Omar' })
      await call.acceptCall()
      socket.push('call:accepted', { callId, peerClientId: 'omar', peerUsername: 'Omar' })
      await flushMicrotasks()
    },
  }
}

/**
 * Gives each test of the calling file fake timers and an effect scope of its own (stopped after it, with the
 * elements it left in the page); returns what runs a function inside the current test's scope.
 */
export function useCallTestScope(): <T>(run: () => T) => T {
  let scope: EffectScope
  beforeEach(() => {
    vi.useFakeTimers()
    scope = effectScope(true)
  })
  afterEach(() => {
    scope.stop()
    document.body.innerHTML = ''
    vi.useRealTimers()
  })
  return (run) => scope.run(run)!
}

/** Lets queued promise callbacks run; the media path has no timers of its own, so fake timers can stay. */
export async function flushMicrotasks(): Promise<void> {
  for (let i = 0; i < 60; i += 1) await Promise.resolve()
}
