import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest'
import { effectScope, nextTick, reactive, type EffectScope } from 'vue'
import type { SessionState } from '@/realtime'
import { createRoomWebcam, WEBCAM_PUBLISH_TIMEOUT_MS } from '../media'
import { fakeCameraStream, FakeMediaSocket, fakeDevices, settle } from '../media/testing/fakeMedia'
import type { ScreenCaptureHandle, ScreenSource } from './screenShare'
import { createCameraPanel, SCREEN_SHARE_DEVICE_ID } from './useCameraPanel'
import { createWebcamViewer } from './useWebcamViewer'
import { cameraRefusal, viewerBody } from './webcamRules'

const quiet = { debug() {}, warn() {}, error() {} }
const t = (key: string, params?: Record<string, unknown>) => (params ? `${key} ${JSON.stringify(params)}` : key)
const SCREEN: ScreenSource = { kind: 'screen', id: 1, name: 'Monitor', width: 1920, height: 1080, thumbnail: '' }

let scope: EffectScope
beforeEach(() => {
  scope = effectScope(true)
})
afterEach(() => scope.stop())

const camera = (deviceId: string, label = '') => ({ kind: 'videoinput', deviceId, label, groupId: '' }) as MediaDeviceInfo

/** The panel over a real engine and a fake service, cameras and host capture. */
function setup({ cameras = [camera('cam-1', 'Front'), camera('cam-2')], paused = false, room = {} as Record<string, unknown> } = {}) {
  const socket = new FakeMediaSocket()
  const devices = fakeDevices()
  const clock = { now: 5_000_000 }
  const session = reactive({ state: 'in-room' as SessionState })
  const opened: Array<{ deviceId: string; stream: MediaStream; stopped: () => boolean }> = []
  const captures: Array<{ source: ScreenSource; fps: number; stopped: number }> = []
  const warnings: string[] = []
  const errors: string[] = []
  let failCamera = false
  let failCapture = false
  let cameraGate: Promise<void> | null = null
  let openGate = () => {}
  let listGate: Promise<void> | null = null
  let openList = () => {}
  const engine = scope.run(() =>
    createRoomWebcam({ socket, session, createDevice: devices.createDevice, logger: quiet, now: () => clock.now }),
  )!
  const panel = scope.run(() =>
    createCameraPanel({
      engine,
      t,
      warn: (title, body) => warnings.push(`${title} | ${body}`),
      pause: () => ({ paused, message: null }),
      room: () => ({ webcam: null, you: { type: 'guest', mutes: undefined }, ...room }) as never,
      devices: {
        listCameras: async () => {
          if (listGate) await listGate
          return cameras
        },
        async openCamera(deviceId) {
          if (cameraGate) await cameraGate
          if (failCamera) throw new DOMException('denied', 'NotAllowedError')
          const { stream, track } = fakeCameraStream()
          opened.push({ deviceId, stream, stopped: () => track.readyState === 'ended' })
          return stream
        },
      },
      async startScreenCapture(source, fps) {
        if (failCapture) throw new Error('start_screen_capture failed: Monitor not found')
        const record = { source, fps, stopped: 0 }
        captures.push(record)
        const { stream } = fakeCameraStream()
        return { stream, usingTrackGenerator: true, stop: () => (record.stopped += 1) } satisfies ScreenCaptureHandle
      },
      canShareScreen: () => true,
      now: () => clock.now,
    }),
  )!
  const viewer = scope.run(() => createWebcamViewer({ engine, t, error: (title, body) => errors.push(`${title} | ${body}`) }))!
  const sent = (event: string) => socket.requests(event).map((r) => r.payload)
  return {
    socket,
    engine,
    panel,
    viewer,
    clock,
    opened,
    captures,
    warnings,
    errors,
    sent,
    failCamera: () => (failCamera = true),
    /** Cameras take until `openCameras` to open. */
    holdCameras: () => {
      cameraGate = new Promise((resolve) => (openGate = () => ((cameraGate = null), resolve())))
    },
    openCameras: () => openGate(),
    /** Listing the cameras takes until `listCameras`. */
    holdList: () => {
      listGate = new Promise((resolve) => (openList = () => ((listGate = null), resolve())))
    },
    listCameras: () => openList(),
    failCapture: () => (failCapture = true),
  }
}

async function openPanel(env = setup()) {
  env.panel.handleCameraButtonClick()
  await settle()
  return env
}

describe('the camera button', () => {
  test.each([
    ['"all", for a guest', 'all', 'guest', null],
    ['no setting, for a guest', undefined, 'guest', null],
    ['"disabled", for the owner', 'disabled', 'owner', 'cameraUnavailable'],
    ['"admins", for a member', 'admins', 'member', 'cameraUnavailableMember'],
    ['"admins", for the owner', 'admins', 'owner', null],
    ['"admins", for a root', 'admins', 'ROOT', null],
    ['"membersAdmins", for a guest', 'membersAdmins', 'guest', 'cameraUnavailableMember'],
    ['"membersAdmins", for a registered name', 'membersAdmins', 'registered', null],
    ['"membersAdmins", for an unknown type', 'membersAdmins', 'vip', 'cameraUnavailableMember'],
  ])('the room rule %s', (_case, who, type, refusal) => {
    expect(cameraRefusal(who, type)).toBe(refusal)
  })

  test('a paused service and a room rule warn instead of opening the panel; otherwise the panel opens and publishes', async () => {
    const paused = setup({ paused: true })
    paused.panel.handleCameraButtonClick()
    const ruled = setup({ room: { webcam: { whoCanPublish: 'admins', videoQuality: 'medium' } } })
    ruled.panel.handleCameraButtonClick()
    const open = await openPanel()

    expect(paused.warnings).toEqual(['chat.room.toast.camera | systemPause.defaultMessages.webcam'])
    expect(ruled.warnings).toEqual(['chat.room.toast.camera | chat.room.toast.cameraUnavailableMember'])
    expect([paused.panel.isCameraPanelVisible.value, ruled.panel.isCameraPanelVisible.value]).toEqual([false, false])
    expect(open.opened.map((o) => o.deviceId)).toEqual(['cam-1'])
    expect(open.sent('webcam:publish')).toEqual([{ policy: 'ask' }])
    expect(open.panel.streamActive.value).toBe(true)
  })

  test('a second press closes the panel, which stops the camera\'s tracks and the publication', async () => {
    const env = await openPanel()
    env.panel.handleCameraButtonClick()

    expect(env.panel.isCameraPanelVisible.value).toBe(false)
    expect(env.opened[0].stopped()).toBe(true)
    expect(env.sent('webcam:unpublish')).toEqual([{}])
  })

  test('a camera that opens after the panel was closed is stopped at once and never published', async () => {
    const env = setup()
    env.holdCameras()
    await openPanel(env)
    env.panel.handleCameraButtonClick()
    env.openCameras()
    await settle()

    expect(env.opened.map((o) => [o.deviceId, o.stopped()])).toEqual([['cam-1', true]])
    expect([env.panel.streamActive.value, env.sent('webcam:publish')]).toEqual([false, []])
  })

  test('a source chosen while the cameras are still being listed stands: no camera opens behind it', async () => {
    const env = setup()
    env.holdList()
    env.panel.handleCameraButtonClick()
    env.panel.selectedCamera.value = SCREEN_SHARE_DEVICE_ID
    env.panel.handleCameraChange()
    env.listCameras()
    await settle()

    expect([env.opened, env.panel.selectedCamera.value, env.panel.screenPickerVisible.value]).toEqual([[], SCREEN_SHARE_DEVICE_ID, true])
  })

  test('a camera that cannot be opened warns and leaves nothing running', async () => {
    const env = setup()
    env.failCamera()
    await openPanel(env)
    expect(env.warnings).toEqual(['chat.room.toast.cameraPermissionTitle | chat.room.toast.cameraPermissionBody'])
    expect([env.panel.streamActive.value, env.sent('webcam:publish')]).toEqual([false, []])
  })
})

describe('a reservation the service never answers', () => {
  afterEach(() => {
    vi.useRealTimers()
  })

  test('ends like a failed start once its time is up: the camera is released, the user told, nothing produced later', async () => {
    vi.useFakeTimers()
    const env = setup()
    env.socket.hold('webcam:publish')
    env.panel.handleCameraButtonClick()
    await vi.advanceTimersByTimeAsync(100)
    expect([env.sent('webcam:publish'), env.panel.streamActive.value]).toEqual([[{ policy: 'ask' }], true])

    await vi.advanceTimersByTimeAsync(WEBCAM_PUBLISH_TIMEOUT_MS)
    expect(env.warnings).toEqual(['chat.room.toast.camera | chat.room.toast.cameraNoAnswer'])
    expect([env.opened[0].stopped(), env.panel.streamActive.value, env.engine.isPublishing.value]).toEqual([true, false, false])
    // A reservation made late is undone by the release that follows it.
    expect(env.sent('webcam:unpublish')).toEqual([{}])

    env.socket.release('webcam:publish')
    await vi.advanceTimersByTimeAsync(100)
    expect([env.sent('webcam:produce'), env.engine.isPublishing.value]).toEqual([[], false])
  })
})

describe('switching sources', () => {
  test('another camera while publishing meets the cooldown; chosen again after 3 s it publishes', async () => {
    const env = await openPanel()
    env.panel.selectedCamera.value = 'cam-2'
    env.panel.handleCameraChange()
    await settle()
    expect(env.warnings).toEqual(['chat.room.toast.micCooldownTitle | chat.room.toast.webcamCooldownBody {"n":3}'])
    expect(env.opened.map((o) => [o.deviceId, o.stopped()])).toEqual([['cam-1', true], ['cam-2', true]])
    expect(env.panel.streamActive.value).toBe(false)

    env.clock.now += 3000
    env.panel.handleCameraChange()
    await settle()

    expect(env.opened.map((o) => o.deviceId)).toEqual(['cam-1', 'cam-2', 'cam-2'])
    expect(env.sent('webcam:publish')).toHaveLength(2)
    expect(env.engine.isPublishing.value).toBe(true)
  })

  test('a service cooldown ends the new camera with a warning; another refusal keeps the preview unpublished', async () => {
    const cooled = setup()
    cooled.socket.fail('webcam:publish', 'wait', { cooldownMs: 1200 })
    await openPanel(cooled)
    const refused = setup()
    refused.socket.fail('webcam:publish', 'Not today.')
    await openPanel(refused)

    expect(cooled.warnings).toEqual(['chat.room.toast.micCooldownTitle | chat.room.toast.webcamCooldownBody {"n":2}'])
    expect([cooled.opened[0].stopped(), cooled.panel.streamActive.value]).toEqual([true, false])
    expect(refused.warnings).toEqual([])
    expect([refused.opened[0].stopped(), refused.panel.streamActive.value]).toEqual([false, true])
  })

  test('the screen option stops the camera and shows the picker with the cooldown; a later pick shares at 12 fps as a screen', async () => {
    const env = await openPanel()
    env.panel.selectedCamera.value = SCREEN_SHARE_DEVICE_ID
    env.panel.handleCameraChange()
    expect([env.panel.screenPickerVisible.value, env.panel.webcamCooldownRemainingSec.value]).toEqual([true, 3])
    expect(env.opened[0].stopped()).toBe(true)

    env.clock.now += 3000
    await env.panel.pickScreenSource(SCREEN)
    await settle()

    expect(env.captures.map((c) => [c.source.id, c.fps])).toEqual([[1, 12]])
    expect(env.sent('webcam:produce').slice(-1)[0].rtpParameters.encodings[0].maxBitrate).toBe(1_500_000)
    expect([env.panel.isScreenShareMode.value, env.panel.streamActive.value]).toEqual([true, true])

    env.panel.stopScreenShareFromModal()
    expect([env.captures[0].stopped, env.panel.isCameraPanelVisible.value]).toEqual([1, false])
  })

  test.each([
    ['a cancelled picker', (env: ReturnType<typeof setup>) => env.panel.cancelScreenPicker()],
    ['a capture the host refuses', async (env: ReturnType<typeof setup>) => {
      env.failCapture()
      await env.panel.pickScreenSource(SCREEN)
    }],
  ])('%s brings back the camera used last', async (_case, act) => {
    const env = await openPanel()
    env.panel.selectedCamera.value = 'cam-2'
    env.clock.now += 5000
    env.panel.handleCameraChange()
    await settle()
    env.panel.selectedCamera.value = SCREEN_SHARE_DEVICE_ID
    env.panel.handleCameraChange()
    env.clock.now += 5000

    await act(env)
    await settle()

    expect(env.opened.map((o) => o.deviceId)).toEqual(['cam-1', 'cam-2', 'cam-2'])
    expect(env.panel.selectedCamera.value).toBe('cam-2')
  })
})

describe('the viewer window', () => {
  test.each([
    ['waiting', false, 'waiting'],
    ['accepted', false, 'connecting'],
    ['accepted', true, 'video'],
    ['stopped', false, 'ended'],
    ['kicked', false, 'blocked'],
    [null, false, 'connecting'],
  ] as const)('status %s with a stream: %s shows %s', (status, stream, body) => {
    expect(viewerBody(status, stream)).toBe(body)
  })

  test('a rejected request shows "Watch declined" and closes the window, telling the service it stopped', async () => {
    const env = setup()
    env.viewer.openWebcamViewer({ clientId: 'alpha', name: 'Alpha' })
    env.socket.push('webcam:view-rejected', { publisherClientId: 'alpha' })
    await nextTick()

    expect(env.errors).toEqual(['chat.room.toast.watchDeclined | chat.room.toast.watchDeclinedBody'])
    expect(env.viewer.webcamViewerModal).toEqual({ show: false, publisherClientId: null, publisherName: '' })
    expect(env.sent('webcam:view-stop')).toEqual([{ publisherClientId: 'alpha' }])
  })

  test('opening another camera withdraws the first request; closing while waiting withdraws too', () => {
    const env = setup()
    env.viewer.openWebcamViewer({ clientId: 'alpha', name: 'Alpha' })
    env.viewer.openWebcamViewer({ clientId: 'bravo', name: 'Bravo' })
    env.viewer.closeWebcamViewer()

    expect(env.sent('webcam:view-request')).toEqual([{ publisherClientId: 'alpha' }, { publisherClientId: 'bravo' }])
    expect(env.sent('webcam:view-stop')).toEqual([{ publisherClientId: 'alpha' }, { publisherClientId: 'bravo' }])
  })
})
