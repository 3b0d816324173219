import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest'
import { effectScope, type EffectScope } from 'vue'
import { createRoomSession } from '@/realtime'
import { createRoomVoice, type VoiceSession } from './roomVoice'
import { FakeMediaSocket, fakeDevices, fakePlatform, fakeSession, settle } from './testing/fakeMedia'

const quiet = { debug() {}, warn() {}, error() {} }

let scope: EffectScope
beforeEach(() => {
  scope = effectScope(true)
})
afterEach(() => {
  scope.stop()
  document.body.innerHTML = ''
  vi.restoreAllMocks()
})

type FakeSession = ReturnType<typeof fakeSession>

function setup<S extends VoiceSession = FakeSession>(session: S = fakeSession('me') as S, clientId = 'me') {
  const socket = new FakeMediaSocket()
  const devices = fakeDevices()
  const media = fakePlatform()
  const { platform } = media
  const voice = scope.run(() =>
    createRoomVoice({ socket, session, clientId, platform, createDevice: devices.createDevice, logger: quiet }),
  )!
  return { socket, devices, media, voice, session }
}

const elements = () => [...document.querySelectorAll('audio')]

describe('the own microphone follows the floor', () => {
  test('capture starts once even when the floor changes again before the start finishes', async () => {
    const { socket, media, voice, session } = setup()
    media.holdMicrophone()

    session.micSpeakerIds = ['me']
    await settle()
    session.micSpeakerIds = ['me', 'other']
    await settle()
    media.openMicrophone()
    await settle()

    expect(voice.isCapturing.value).toBe(true)
    expect(media.constraints).toHaveLength(1)
    expect(socket.requests('voice:produce')).toHaveLength(1)
  })

  test('the microphone is opened raw and the producer carries the Opus settings', async () => {
    const { socket, devices, media, session } = setup()

    session.micSpeakerIds = ['me']
    await settle()

    expect(media.constraints[0]).toEqual({
      audio: {
        echoCancellation: false,
        noiseSuppression: false,
        autoGainControl: false,
        sampleRate: 48000,
        sampleSize: 16,
        channelCount: 1,
      },
      video: false,
    })
    const [produce] = socket.requests('voice:produce')
    expect(produce.payload).toMatchObject({ kind: 'audio', transportId: devices.live('send')[0].id })
    expect(produce.payload.rtpParameters.encodings[0].maxBitrate).toBe(64000)
  })

  test('losing the floor stops everything the capture holds; the next turn reuses the transport', async () => {
    const { socket, media, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()
    media.tickFrames()
    expect(voice.micLevel.value).toBe(0.25)

    session.micSpeakerIds = ['other']
    await settle()

    expect(voice.isCapturing.value).toBe(false)
    expect(voice.micLevel.value).toBe(0)
    expect(media.microphones[0].readyState).toBe('ended')
    expect(media.chains[0].closed).toBe(true)
    media.tickFrames()
    expect(voice.micLevel.value).toBe(0)

    session.micSpeakerIds = ['me']
    await settle()
    expect(socket.requests('voice:produce')).toHaveLength(2)
    expect(socket.requests('voice:create-transport')).toHaveLength(1)
  })

  test('a refused microphone stops the capture quietly and the next floor change tries again', async () => {
    const { socket, media, voice, session } = setup()
    media.denyMicrophone()

    session.micSpeakerIds = ['me']
    await settle()
    expect(voice.isCapturing.value).toBe(false)
    expect(socket.requests('voice:produce')).toHaveLength(0)

    session.micSpeakerIds = ['me', 'other']
    await settle()
    expect(voice.isCapturing.value).toBe(true)
    expect(socket.requests('voice:produce')).toHaveLength(1)
  })

  test.each([
    ['NotAllowedError', 'permission-refused'],
    ['NotFoundError', 'no-microphone'],
    ['NotReadableError', 'device-busy'],
  ])('a microphone that fails to open with %s is reported to the floor’s holder as %s', async (name, cause) => {
    const { media, voice, session } = setup()
    const causes: string[] = []
    voice.onCaptureFailed((c) => causes.push(c))
    media.denyMicrophone(name)

    session.micSpeakerIds = ['me']
    await settle()
    expect(causes).toEqual([cause])
    expect(voice.isCapturing.value).toBe(false)
  })

  test('a microphone that opens too late for a floor already lost is not reported', async () => {
    const { media, voice, session } = setup()
    const causes: string[] = []
    const stop = voice.onCaptureFailed((c) => causes.push(c))
    media.holdMicrophone()
    media.denyMicrophone()
    session.micSpeakerIds = ['me']
    await settle()
    session.micSpeakerIds = ['other']
    await settle()
    media.openMicrophone()
    await settle()
    expect(causes).toEqual([])

    stop()
    media.denyMicrophone()
    session.micSpeakerIds = ['me']
    await settle()
    expect(causes).toEqual([])
  })

  test('a refused produce stops the capture', async () => {
    const { socket, media, voice, session } = setup()
    socket.fail('voice:produce', 'You do not hold the microphone.')

    session.micSpeakerIds = ['me']
    await settle()

    expect(voice.isCapturing.value).toBe(false)
    expect(media.microphones[0].readyState).toBe('ended')
  })

  test('the send transport failing while the floor is held produces again over a new transport', async () => {
    const { socket, devices, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()
    const first = devices.live('send')[0]

    devices.failTransport(first)
    await settle()

    const [second] = devices.live('send')
    expect(second).toBeDefined()
    expect(second).not.toBe(first)
    expect(voice.isCapturing.value).toBe(true)
    expect(socket.requests('voice:produce').map((r) => r.payload.transportId)).toEqual([first.id, second.id])
  })

  test('producing again fails: the capture stops instead of running without a producer', async () => {
    const { socket, devices, voice, media, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()
    socket.fail('voice:create-transport')

    devices.failTransport(devices.live('send')[0])
    await settle()

    expect(voice.isCapturing.value).toBe(false)
    expect(media.chains[0].closed).toBe(true)
  })

  test('the producer track ending stops the capture', async () => {
    const { media, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()

    media.microphones[0].remoteStop()

    expect(voice.isCapturing.value).toBe(false)
  })
})

describe('settings of the microphone', () => {
  test('a new input device while not capturing is only recorded and used by the next capture', async () => {
    const { media, voice, session } = setup()

    voice.updateInputDevice('usb-mic')
    await settle()
    expect(media.constraints).toHaveLength(0)

    session.micSpeakerIds = ['me']
    await settle()
    expect((media.constraints[0].audio as MediaTrackConstraints).deviceId).toEqual({ exact: 'usb-mic' })
  })

  test('a new input device while capturing replaces the producer', async () => {
    const { socket, media, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()

    voice.updateInputDevice('usb-mic')
    await settle()

    expect(media.microphones[0].readyState).toBe('ended')
    expect((media.constraints[1].audio as MediaTrackConstraints).deviceId).toEqual({ exact: 'usb-mic' })
    expect(socket.requests('voice:produce')).toHaveLength(2)
    expect(voice.isCapturing.value).toBe(true)
  })

  test.each([
    { gain: 2.5, expected: 2.5 },
    { gain: 'loud', expected: 0 },
    { gain: Number.NaN, expected: 0 },
  ])('gain $gain reaches the running chain as $expected', async ({ gain, expected }) => {
    const { media, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()

    voice.updateMicGain(gain)

    expect(media.chains[0].gains).toEqual([expected])
  })

  test.each([
    { enabled: true, level: 2, expected: [true, 2] },
    { enabled: 1, level: 3, expected: [true, 3] },
    { enabled: true, level: 5, expected: [true, 1] },
    { enabled: true, level: '2', expected: [true, 1] },
    { enabled: false, level: 3, expected: [false, 3] },
  ])('echo ($enabled, $level) switches the running chain to $expected without rebuilding it', async (row) => {
    const { enabled, level, expected } = row
    const { media, voice, session } = setup()
    session.micSpeakerIds = ['me']
    await settle()

    voice.updateEcho(enabled, level)

    expect(media.chains).toHaveLength(1)
    expect(media.chains[0].echoes).toEqual([expected])
  })

  test('settings made before a capture are what the chain is built with', async () => {
    const { media, voice, session } = setup()
    voice.updateMicGain(0.8)
    voice.updateEcho(true, 3)

    session.micSpeakerIds = ['me']
    await settle()

    expect(media.chains[0].settings).toEqual({ gain: 0.8, echoEnabled: true, echoLevel: 3 })
  })
})

describe('speakers', () => {
  test('every speaker of the floor is played except the own member, each once', async () => {
    const { socket, voice, session } = setup()

    session.micProducerIds = { me: 'p-own', a: 'p-a', b: 'p-b', c: '' }
    await settle()
    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    socket.push('voice:new-producer', { producerId: 'p-own-2', speakerClientId: 'me' })
    socket.push('voice:new-producer', { producerId: '', speakerClientId: 'd' })
    await settle()

    expect(socket.requests('voice:consume').map((r) => r.payload.producerId).sort()).toEqual(['p-a', 'p-b'])
    expect(elements()).toHaveLength(2)
    expect(elements().every((e) => e.autoplay && e.hidden && e.volume === 0.8 && !e.muted)).toBe(true)
    voice.leaveRoom()
  })

  test('a new producer is played; its closing removes the element', async () => {
    const { socket } = setup()

    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()
    expect(elements()).toHaveLength(1)
    const [element] = elements()

    socket.push('voice:producer-closed', { producerId: 'p-a' })

    expect(elements()).toHaveLength(0)
    expect(element.srcObject).toBeNull()
  })

  test('a producer closed while its consume is in flight is not played', async () => {
    const { socket } = setup()
    socket.hold('voice:consume')
    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()

    socket.push('voice:producer-closed', { producerId: 'p-a' })
    socket.release('voice:consume')
    await settle()

    expect(elements()).toHaveLength(0)
  })

  test.each([
    { volume: 0.5, expected: 0.5 },
    { volume: 1.7, expected: 1 },
    { volume: -0.3, expected: 0 },
    { volume: 'abc', expected: 0 },
    { volume: undefined, expected: 0 },
  ])('speaker volume $volume sets every element to $expected', async ({ volume, expected }) => {
    const { socket, voice } = setup()
    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()

    voice.updateSpeakerVolume(volume)
    socket.push('voice:new-producer', { producerId: 'p-b', speakerClientId: 'b' })
    await settle()

    expect(elements().map((e) => e.volume)).toEqual([expected, expected])
  })

  test('self-mute set before anyone plays silences the elements created later, and lifts again', async () => {
    const { socket, voice } = setup()
    voice.updateSpeakerVolume(0.6)
    voice.setSelfMuted(true)

    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()
    expect(elements().map((e) => [e.muted, e.volume])).toEqual([[true, 0]])

    voice.setSelfMuted(false)
    expect(elements().map((e) => [e.muted, e.volume])).toEqual([[false, 0.6]])
  })

  test('the output device reaches every element, the default as the empty id, failures ignored', async () => {
    const sinks: string[] = []
    const setSinkId = vi.fn(function (this: HTMLAudioElement, id: string) {
      sinks.push(id)
      return id === 'broken' ? Promise.reject(new Error('gone')) : Promise.resolve()
    })
    Object.defineProperty(HTMLMediaElement.prototype, 'setSinkId', { value: setSinkId, configurable: true })
    const { socket, voice } = setup()
    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()
    expect(sinks).toEqual([])

    voice.updateOutputDevice('headset')
    voice.updateOutputDevice('broken')
    voice.updateOutputDevice('')
    socket.push('voice:new-producer', { producerId: 'p-b', speakerClientId: 'b' })
    voice.updateOutputDevice('headset')
    socket.push('voice:new-producer', { producerId: 'p-c', speakerClientId: 'c' })
    await settle()

    expect(sinks).toEqual(['headset', 'broken', '', 'headset', 'headset', 'headset'])
    delete (HTMLMediaElement.prototype as { setSinkId?: unknown }).setSinkId
  })

  test('playback refused without a gesture is tried once more on the next click', async () => {
    const play = vi
      .spyOn(HTMLMediaElement.prototype, 'play')
      .mockRejectedValueOnce(new DOMException('gesture needed', 'NotAllowedError'))
      .mockResolvedValue(undefined)
    const { socket } = setup()
    socket.push('voice:new-producer', { producerId: 'p-a', speakerClientId: 'a' })
    await settle()
    expect(play).toHaveBeenCalledTimes(1)

    document.dispatchEvent(new KeyboardEvent('keydown'))
    document.body.click()

    expect(play).toHaveBeenCalledTimes(2)
  })

  test('a failed receive transport is replaced and its speakers are played again over the new one', async () => {
    const { socket, devices, session } = setup()
    session.micProducerIds = { a: 'p-a' }
    await settle()
    const first = devices.live('recv')[0]

    devices.failTransport(first)
    await settle()

    const [second] = devices.live('recv')
    expect(second).not.toBe(first)
    expect(socket.requests('voice:consume').map((r) => r.payload.transportId)).toEqual([first.id, second.id])
    expect(elements()).toHaveLength(1)
  })
})

describe('teardown', () => {
  test.each(['left', 'kicked', 'idle'] as const)('the store becoming "%s" tears the engine down for good', async (state) => {
    const { devices, voice, media, session } = setup()
    session.micSpeakerIds = ['me', 'a']
    session.micProducerIds = { a: 'p-a' }
    await settle()
    expect(elements()).toHaveLength(1)

    session.state = state
    expect(voice.isCapturing.value).toBe(false)
    expect(elements()).toHaveLength(0)
    expect(devices.transports.every((t) => t.closed)).toBe(true)

    session.you = { clientId: 'me' }
    session.micProducerIds = { a: 'p-a', b: 'p-b' }
    await settle()
    expect(elements()).toHaveLength(0)
    expect(media.constraints).toHaveLength(1)
  })

  test('a new join does not act on the floor the last session left; the room snapshot does', async () => {
    const { media, session } = setup()
    session.state = 'left'
    session.micSpeakerIds = ['me']
    session.micProducerIds = { a: 'p-a' }

    session.state = 'joining'
    await settle()
    expect(media.constraints).toHaveLength(0)
    expect(elements()).toHaveLength(0)

    session.state = 'in-room'
    await settle()
    expect(media.constraints).toHaveLength(1)
    expect(elements()).toHaveLength(1)
  })

  test('while reconnecting nothing is torn down', async () => {
    const { voice, session } = setup()
    session.micSpeakerIds = ['me', 'a']
    session.micProducerIds = { a: 'p-a' }
    await settle()

    session.state = 'reconnecting'
    await settle()

    expect(voice.isCapturing.value).toBe(true)
    expect(elements()).toHaveLength(1)
  })

  test('leaveRoom twice is harmless, keeps the settings, and the next room starts afresh', async () => {
    const { socket, voice, media, session } = setup()
    voice.updateSpeakerVolume(0.3)
    voice.setSelfMuted(true)
    session.micSpeakerIds = ['me']
    session.micProducerIds = { a: 'p-a' }
    await settle()

    voice.leaveRoom()
    voice.leaveRoom()
    expect(voice.isCapturing.value).toBe(false)
    expect(elements()).toHaveLength(0)

    socket.push('voice:new-producer', { producerId: 'p-b', speakerClientId: 'b' })
    await settle()
    expect(elements().map((e) => [e.muted, e.volume])).toEqual([[false, 0.3]])
    expect(socket.requests('voice:rtp-capabilities')).toHaveLength(2)
    expect(media.chains).toHaveLength(1)
  })

  test('with the real store: a reset after a kick ("idle") tears down like leaving', async () => {
    const socket = new FakeMediaSocket()
    const store = createRoomSession({ socket, clientId: 'me', connect: () => {} }, { setKeepAwake: () => {} })
    const { voice } = setup(store)
    store.join({ roomId: 1, user: { username: 'Me', avatar: 1, type: 'guest' } })
    socket.push('room:joined', {
      room: { id: 1, name: 'R' },
      you: { clientId: 'me' },
      users: [],
      recentMessages: [],
      voiceFloor: { speakerClientIds: ['a'], speakerProducerIds: { a: 'p-a' }, queueClientIds: [] },
    })
    await settle()
    // The store of this test has its own socket; the engine's requests go to the one from setup.
    expect(elements()).toHaveLength(1)

    store.reset()

    expect(store.state).toBe('idle')
    expect(elements()).toHaveLength(0)
    expect(voice.isCapturing.value).toBe(false)
  })

  test('the socket listeners are removed with the scope that installed the engine', () => {
    const { socket } = setup()
    expect(socket.listenerCount('voice:new-producer')).toBe(1)

    scope.stop()

    expect(socket.listenerCount('voice:new-producer')).toBe(0)
    expect(socket.listenerCount('voice:producer-closed')).toBe(0)
  })
})
