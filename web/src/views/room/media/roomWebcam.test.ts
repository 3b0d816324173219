import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest'
import { effectScope, reactive, type EffectScope } from 'vue'
import type { SessionState } from '@/realtime'
import { createWebcamViewer } from '../webcams/useWebcamViewer'
import { createRoomWebcam, WebcamPublishError } from './roomWebcam'
import { publishEncoding, tunedScreenParameters } from './webcamEncodings'
import { fakeCameraStream, FakeMediaSocket, fakeDevices, settle } from './testing/fakeMedia'

const quiet = { debug() {}, warn() {}, error() {} }

let scope: EffectScope
beforeEach(() => {
  scope = effectScope(true)
})
afterEach(() => scope.stop())

function setup() {
  const socket = new FakeMediaSocket()
  const devices = fakeDevices()
  const session = reactive({ state: 'in-room' as SessionState })
  const clock = { now: 1_000_000 }
  /** The frames every watched camera has decoded so far. */
  const decoded = { frames: 0 }
  const webcam = scope.run(() =>
    createRoomWebcam({
      socket,
      session,
      createDevice: devices.createDevice,
      logger: quiet,
      now: () => clock.now,
      streamOf: (track) => ({ id: `stream-of-${track.id}` }) as unknown as MediaStream,
      framesOf: async () => decoded.frames,
    }),
  )!
  const sent = (event: string) => socket.requests(event).map((r) => r.payload)
  return { socket, devices, session, clock, webcam, sent, decoded }
}

async function publishing(env = setup(), kind: 'camera' | 'screen' = 'camera') {
  const { stream, track } = fakeCameraStream()
  await env.webcam.startPublishing({ stream, policy: 'ask', kind })
  return { ...env, stream, track }
}

describe('publishing', () => {
  test('a camera is reserved with its policy, then produced as motion video within its bitrate', async () => {
    const { webcam, sent, stream, track } = await publishing()

    expect(sent('webcam:publish')).toEqual([{ policy: 'ask' }])
    const [produce] = sent('webcam:produce')
    expect(produce).toMatchObject({ kind: 'video' })
    expect(produce.rtpParameters.encodings[0].maxBitrate).toBe(800_000)
    expect((track as unknown as MediaStreamTrack).contentHint).toBe('motion')
    expect([webcam.isPublishing.value, webcam.localStream.value]).toEqual([true, stream])
  })

  test('a second start while publishing does nothing and does not fail', async () => {
    const { webcam, sent } = await publishing()
    await expect(webcam.startPublishing({ stream: fakeCameraStream().stream })).resolves.toBeUndefined()
    expect(sent('webcam:publish')).toHaveLength(1)
  })

  test('a stop while the reservation is unanswered ends it: one unpublish, no produce, the start fails', async () => {
    const env = setup()
    env.socket.hold('webcam:publish')
    const starting = env.webcam.startPublishing({ stream: fakeCameraStream().stream })

    env.webcam.stopPublishing()
    env.socket.release('webcam:publish')

    await expect(starting).rejects.toThrow('publish cancelled')
    expect(env.sent('webcam:unpublish')).toEqual([{}])
    expect(env.sent('webcam:produce')).toEqual([])
    expect(env.webcam.isPublishing.value).toBe(false)
  })

  test('a produce that fails unpublishes and clears the publication', async () => {
    const env = setup()
    env.socket.fail('webcam:produce', 'no camera for you')
    await expect(env.webcam.startPublishing({ stream: fakeCameraStream().stream })).rejects.toThrow('no camera for you')
    expect(env.sent('webcam:unpublish')).toEqual([{}])
    expect([env.webcam.isPublishing.value, env.webcam.localStream.value]).toEqual([false, null])
  })

  test('a stream without video is refused before anything is sent', async () => {
    const env = setup()
    await expect(env.webcam.startPublishing({ stream: fakeCameraStream('audio').stream })).rejects.toThrow(
      'no video track on supplied stream',
    )
    expect(env.socket.sent).toEqual([])
  })

  test.each([
    ['the service cooldown', { cooldownMs: 1500 }, { message: 'webcam cooldown', cooldownMs: 1500 }, 1_001_500],
    ['a paused service', { paused: true, message: 'Back at noon.' }, { message: 'webcam paused', paused: true, pausedMessage: 'Back at noon.' }, 0],
    ['a paused service without a text', { paused: true }, { paused: true, pausedMessage: 'publish reserve failed' }, 0],
    ['another refusal', { message: 'Not in this room.' }, { message: 'Not in this room.' }, 0],
  ])('a reservation refused by %s fails with what the page needs', async (_case, error, expected, cooldownUntil) => {
    const env = setup()
    const { message, ...fields } = error as { message?: string }
    env.socket.fail('webcam:publish', message, fields)

    const failure = await env.webcam.startPublishing({ stream: fakeCameraStream().stream }).catch((e: unknown) => e)

    expect(failure).toBeInstanceOf(WebcamPublishError)
    expect(failure).toMatchObject(expected)
    expect([env.webcam.isPublishing.value, env.webcam.webcamCooldownUntil.value]).toEqual([false, cooldownUntil])
    expect(env.sent('webcam:unpublish')).toEqual([])
  })

  test('a stop unpublishes and starts the 3-second cooldown, within which a start is refused locally', async () => {
    const env = await publishing()
    env.webcam.stopPublishing()
    env.clock.now += 1200

    const failure = await env.webcam.startPublishing({ stream: fakeCameraStream().stream }).catch((e: unknown) => e)
    env.clock.now += 1800
    await env.webcam.startPublishing({ stream: fakeCameraStream().stream })

    expect(failure).toMatchObject({ message: 'webcam cooldown', cooldownMs: 1800 })
    expect(env.sent('webcam:unpublish')).toEqual([{}])
    expect(env.sent('webcam:publish')).toHaveLength(2)
    expect(env.webcam.isPublishing.value).toBe(true)
  })

  test('a policy change is sent only while publishing; an unknown one is ignored', async () => {
    const env = setup()
    env.webcam.updatePolicy('accept')
    env.webcam.updatePolicy('everyone')
    await env.webcam.startPublishing({ stream: fakeCameraStream().stream })
    env.webcam.updatePolicy('reject')

    expect(env.sent('webcam:publish')).toEqual([{ policy: 'accept' }])
    expect(env.sent('webcam:policy-update')).toEqual([{ policy: 'reject' }])
  })
})

describe('encodings', () => {
  test.each([
    ['camera', [{ maxBitrate: 800_000 }], { videoGoogleStartBitrate: 600 }],
    [
      'screen',
      [{ maxBitrate: 1_500_000, scaleResolutionDownBy: 1, networkPriority: 'high' }],
      { videoGoogleStartBitrate: 800, videoGoogleMaxBitrate: 1500, videoGoogleMinBitrate: 400 },
    ],
  ] as const)('a %s is produced with its own encoding and bitrates', (kind, encodings, codecOptions) => {
    expect(publishEncoding(kind)).toEqual({ encodings, codecOptions, appData: { screen: kind === 'screen' } })
  })

  test.each([
    [
      'a first encoding gets high priority, 12 frames a second and keeps its frame rate under pressure',
      { encodings: [{ maxBitrate: 1_500_000 }, { maxBitrate: 1 }] },
      {
        degradationPreference: 'maintain-framerate',
        encodings: [{ maxBitrate: 1_500_000, priority: 'high', networkPriority: 'high', maxFramerate: 12 }, { maxBitrate: 1 }],
      },
    ],
    ['no encoding leaves the sender alone', { encodings: [] }, null],
  ])('screen sender: %s', (_case, parameters, expected) => {
    const tuned = tunedScreenParameters(parameters as unknown as RTCRtpSendParameters)
    if (expected === null) expect(tuned).toBeNull()
    else expect(tuned).toMatchObject(expected)
  })
})

describe('leaving', () => {
  test('an idle engine leaves without a word to the service', () => {
    const env = setup()
    env.webcam.leaveRoom()
    env.webcam.stopPublishing()
    expect(env.socket.sent).toEqual([])
    expect(env.webcam.webcamCooldownUntil.value).toBe(0)
  })

  test('the session ending while publishing unpublishes once, closes the transports and sets no cooldown', async () => {
    const env = await publishing()
    env.session.state = 'left'

    expect(env.sent('webcam:unpublish')).toEqual([{}])
    expect(env.devices.live('send')).toEqual([])
    expect([env.webcam.isPublishing.value, env.webcam.webcamCooldownUntil.value]).toEqual([false, 0])
    env.webcam.leaveRoom()
    expect(env.sent('webcam:unpublish')).toHaveLength(1)
  })
})

describe("the publisher's audience", () => {
  const incoming = (requestId: string, over: Record<string, unknown> = {}) => ({
    requestId,
    viewerClientId: `viewer-of-${requestId}`,
    viewerUsername: 'Bravo',
    ...over,
  })

  test('a request is listed once, a cancelled one goes, answers are sent and clear it; none are kept unpublished', async () => {
    const env = setup()
    env.socket.push('webcam:view-request-incoming', incoming('r0'))
    await env.webcam.startPublishing({ stream: fakeCameraStream().stream })

    for (const payload of [incoming('r1'), incoming('r1'), incoming('r2'), incoming('r3'), { viewerClientId: 'x' }, null]) {
      env.socket.push('webcam:view-request-incoming', payload)
    }
    env.socket.push('webcam:view-request-incoming', incoming('r2', { cancelled: true }))
    env.webcam.respondToRequest('r3', true)

    expect(env.webcam.incomingRequests.value).toEqual([
      { requestId: 'r1', viewerClientId: 'viewer-of-r1', viewerUsername: 'Bravo', timestamp: 1_000_000 },
    ])
    expect(env.sent('webcam:view-request-response')).toEqual([{ requestId: 'r3', accepted: true }])
  })

  test('viewers join once and leave; a kick is sent and takes the viewer off the list at once', async () => {
    const env = await publishing()
    for (const payload of [
      { viewerClientId: 'b', viewerUsername: 'Bravo' },
      { viewerClientId: 'b', viewerUsername: 'Bravo' },
      { viewerClientId: 'c' },
      { viewerClientId: 'd', viewerUsername: 'Delta' },
      { viewerUsername: 'nobody' },
    ]) {
      env.socket.push('webcam:viewer-joined', payload)
    }
    env.socket.push('webcam:viewer-left', { viewerClientId: 'd' })
    env.webcam.kickViewer('b')
    env.webcam.kickViewer('')

    expect(env.webcam.activeViewers.value).toEqual([{ viewerClientId: 'c', viewerUsername: '' }])
    expect(env.sent('webcam:kick-viewer')).toEqual([{ viewerClientId: 'b' }])
  })
})

describe('watching', () => {
  test('an answer for a publisher never asked for is ignored; one asked for consumes its camera', async () => {
    const env = setup()
    env.socket.push('webcam:view-accepted', { publisherClientId: 'stranger', producerId: 'p0' })
    env.webcam.requestView('alpha')
    env.socket.push('webcam:view-accepted', { publisherClientId: 'alpha', producerId: 'p1' })
    await settle()

    expect(env.sent('webcam:view-request')).toEqual([{ publisherClientId: 'alpha' }])
    expect(env.sent('webcam:consume').map((p) => p.producerId)).toEqual(['p1'])
    expect([...env.webcam.viewerStatuses]).toEqual([['alpha', 'accepted']])
    expect([...env.webcam.remoteStreams.keys()]).toEqual(['alpha'])
  })

  test.each([
    ['the publisher stops', 'webcam:producer-closed', { producerId: 'p1', publisherClientId: 'alpha' }, 'stopped'],
    ['the publisher kicks the viewer', 'webcam:view-kicked', { publisherClientId: 'alpha' }, 'kicked'],
  ])('when %s the stream goes and the status says why', async (_case, event, payload, status) => {
    const env = setup()
    env.webcam.requestView('alpha')
    env.socket.push('webcam:view-accepted', { publisherClientId: 'alpha', producerId: 'p1' })
    await settle()

    env.socket.push(event, payload)

    expect(env.webcam.viewerStatuses.get('alpha')).toBe(status)
    expect(env.webcam.remoteStreams.size).toBe(0)
    expect(env.devices.live('recv')[0].closed).toBe(false)
  })

  test('a rejection, the service saying "waiting", and a stop while still waiting', () => {
    const env = setup()
    env.webcam.requestView('alpha')
    env.socket.push('webcam:view-rejected', { publisherClientId: 'alpha' })
    env.socket.push('webcam:view-rejected', { publisherClientId: 'bravo' })
    env.socket.push('webcam:view-waiting', { publisherClientId: 'charlie' })
    expect([...env.webcam.viewerStatuses]).toEqual([
      ['alpha', 'rejected'],
      ['charlie', 'waiting'],
    ])

    env.webcam.stopViewing('charlie')
    expect(env.sent('webcam:view-stop')).toEqual([{ publisherClientId: 'charlie' }])
    expect(env.webcam.viewerStatuses.has('charlie')).toBe(false)
  })

  test('a camera withdrawn while its consumer is being set up is closed, not shown', async () => {
    const env = setup()
    env.socket.hold('webcam:consume')
    env.webcam.requestView('alpha')
    env.socket.push('webcam:view-accepted', { publisherClientId: 'alpha', producerId: 'p1' })
    await settle()

    env.webcam.stopViewing('alpha')
    env.socket.release('webcam:consume')
    await settle()

    expect(env.webcam.remoteStreams.size).toBe(0)
    expect(env.webcam.viewerStatuses.size).toBe(0)
  })

  test('a camera whose frames stop shows as connecting until frames come again; a pause keeps its own scrim', async () => {
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval'] })
    try {
      const env = setup()
      const viewer = scope.run(() => createWebcamViewer({ engine: env.webcam, t: (key) => key, error: () => undefined }))!
      viewer.openWebcamViewer({ clientId: 'alpha', name: 'Alpha' })
      env.socket.push('webcam:view-accepted', { publisherClientId: 'alpha', producerId: 'p1' })
      await settle()
      const seconds = async (n: number, framesEach: number) => {
        for (let i = 0; i < n; i += 1) {
          env.decoded.frames += framesEach
          env.clock.now += 1000
          vi.advanceTimersByTime(1000)
          await settle(3)
        }
      }
      await seconds(3, 15)
      expect(viewer.webcamViewerBody.value).toBe('video')
      await seconds(2, 0)
      expect(viewer.webcamViewerBody.value).toBe('video')
      await seconds(2, 0)
      expect(viewer.webcamViewerBody.value).toBe('connecting')
      env.socket.push('webcam:paused', { publisherClientId: 'alpha' })
      expect([viewer.webcamViewerBody.value, viewer.webcamViewerIsPaused.value]).toEqual(['video', true])
      env.socket.push('webcam:resumed', { publisherClientId: 'alpha' })
      await seconds(1, 15)
      expect(viewer.webcamViewerBody.value).toBe('video')

      await seconds(4, 0)
      viewer.closeWebcamViewer()
      expect(env.webcam.stalledPublishers.size).toBe(0)
      expect(vi.getTimerCount()).toBe(0)
    } finally {
      vi.useRealTimers()
    }
  })

  test('pause and resume mark a publisher; the session ending forgets every stream, status and pause', async () => {
    const env = setup()
    env.webcam.requestView('alpha')
    env.socket.push('webcam:view-accepted', { publisherClientId: 'alpha', producerId: 'p1' })
    await settle()
    env.socket.push('webcam:paused', { publisherClientId: 'alpha' })
    env.socket.push('webcam:paused', { publisherClientId: 'bravo' })
    env.socket.push('webcam:resumed', { publisherClientId: 'bravo' })
    expect([...env.webcam.pausedPublishers]).toEqual(['alpha'])

    env.session.state = 'kicked'

    expect([env.webcam.remoteStreams.size, env.webcam.viewerStatuses.size, env.webcam.pausedPublishers.size]).toEqual([0, 0, 0])
    expect(env.devices.live('recv')).toEqual([])
  })
})
