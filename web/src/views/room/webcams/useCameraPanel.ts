// The publisher's side of the room page: the camera button in the footer, the camera panel (source, viewing
// policy, requests, viewers) and the screen-share flow that the panel's source list leads to. The camera
// opens only while the panel is open, and every way of stopping it stops its tracks; a running screen share
// ends with it (the host is told to stop capturing).
import { computed, ref, shallowRef } from 'vue'
import type { AccountType, RoomUser, RoomWebcam as WebcamSettings } from '@/realtime'
import type { WebcamEngine } from '../media'
import { WebcamPublishError } from '../media'
import type { ScreenCaptureHandle, ScreenSource } from './screenShare'
import { SCREEN_SHARE_FPS } from './screenShare'
import { cameraRefusal } from './webcamRules'

/** The source list's entry that leads to screen sharing instead of a camera. */
export const SCREEN_SHARE_DEVICE_ID = '__screen-share__'
const FLASH_MS = 320

export interface CameraPanelDeps {
  engine: WebcamEngine
  t: (key: string, params?: Record<string, unknown>) => string
  warn(title: string, body: string): void
  /** The `webcam` pause flag: paused, and the service's text (null for the default). */
  pause(): { paused: boolean; message: string | null }
  /** The room's webcam settings and the own member, as the room session store has them. */
  room(): { webcam: WebcamSettings | null; you: Pick<RoomUser, 'type' | 'mutes'> | null }
  devices: {
    listCameras(): Promise<MediaDeviceInfo[]>
    openCamera(deviceId: string): Promise<MediaStream>
  }
  startScreenCapture(source: ScreenSource, fps: number): Promise<ScreenCaptureHandle>
  /** Whether screen sharing is offered (inside the desktop host only). */
  canShareScreen(): boolean
  now(): number
}

const stopTracks = (stream: MediaStream | null) => stream?.getTracks().forEach((t) => t.stop())

export function createCameraPanel(deps: CameraPanelDeps) {
  const { engine, t, warn } = deps

  const isCameraPanelVisible = ref(false)
  const availableCameras = shallowRef<MediaDeviceInfo[]>([])
  const selectedCamera = ref('')
  const isScreenShareMode = computed(() => selectedCamera.value === SCREEN_SHARE_DEVICE_ID)
  const privacyMode = ref(engine.policy.value)
  const streamActive = ref(false)
  const currentStream = shallowRef<MediaStream | null>(null)
  const screenPickerVisible = ref(false)
  const cameraFlash = ref(false)
  const clock = ref(deps.now())
  let lastCameraId = ''
  let restoreCameraId = ''
  let screenCapture: ScreenCaptureHandle | null = null
  /** Bumped by every stop: a camera or capture that opens after it was stopped is closed at once. */
  let cameraRun = 0
  let flashTimer: ReturnType<typeof setTimeout> | null = null
  let ticker: ReturnType<typeof setInterval> | null = null

  const webcamCooldownRemainingSec = computed(() =>
    Math.max(0, Math.ceil((engine.webcamCooldownUntil.value - clock.value) / 1000)),
  )
  const cameraMuted = computed(() => deps.room().you?.mutes?.webcam === true)

  function tick(): void {
    clock.value = deps.now()
  }

  const warnCooldown = (seconds: number) =>
    warn(t('chat.room.toast.micCooldownTitle'), t('chat.room.toast.webcamCooldownBody', { n: seconds }))
  const warnPaused = (message: string | null | undefined) =>
    warn(t('chat.room.toast.camera'), message || t('systemPause.defaultMessages.webcam'))
  const warnNoCamera = () => warn(t('chat.room.toast.cameraPermissionTitle'), t('chat.room.toast.cameraPermissionBody'))

  /**
   * Publishes what is shown; a cooldown, a paused service or a reservation never answered ends it with a
   * warning and releases the camera, other failures keep the preview.
   */
  async function publish(stream: MediaStream, kind: 'camera' | 'screen', run: number): Promise<void> {
    try {
      await engine.startPublishing({ stream, policy: privacyMode.value, kind })
    } catch (error) {
      if (run !== cameraRun || !(error instanceof WebcamPublishError)) return
      if (error.cooldownMs) warnCooldown(Math.ceil(error.cooldownMs / 1000))
      else if (error.paused) warnPaused(error.pausedMessage)
      else if (error.noAnswer) warn(t('chat.room.toast.camera'), t('chat.room.toast.cameraNoAnswer'))
      else return
      stopCamera()
    }
  }

  async function listCameras(): Promise<void> {
    const devices = await deps.devices.listCameras()
    availableCameras.value = devices.filter((d) => d.kind === 'videoinput')
  }

  function stopCamera(): void {
    cameraRun += 1
    try {
      engine.stopPublishing()
    } catch {
      // The camera stops whatever the engine says.
    }
    screenCapture?.stop()
    screenCapture = null
    stopTracks(currentStream.value)
    currentStream.value = null
    streamActive.value = false
  }

  async function startCamera(deviceId: string): Promise<void> {
    if (deviceId === SCREEN_SHARE_DEVICE_ID) {
      restoreCameraId = lastCameraId
      stopCamera()
      tick()
      screenPickerVisible.value = true
      return
    }
    tick()
    if (webcamCooldownRemainingSec.value > 0) {
      warnCooldown(webcamCooldownRemainingSec.value)
      return
    }
    stopCamera()
    const run = cameraRun
    let stream: MediaStream
    try {
      stream = await deps.devices.openCamera(deviceId)
    } catch {
      if (run === cameraRun) {
        warnNoCamera()
        streamActive.value = false
      }
      return
    }
    if (run !== cameraRun) {
      stopTracks(stream)
      return
    }
    currentStream.value = stream
    streamActive.value = true
    // Before the first camera permission the list carries no ids: learn the one that opened.
    const opened = stream.getVideoTracks()[0]?.getSettings?.().deviceId ?? deviceId
    lastCameraId = opened
    if (availableCameras.value.some((c) => c.deviceId === '')) {
      await listCameras().catch(() => {})
      if (run === cameraRun && availableCameras.value.some((c) => c.deviceId === opened)) selectedCamera.value = opened
    }
    if (run === cameraRun) await publish(stream, 'camera', run)
  }

  /** Chooses the given camera when it is listed, else the first one; starts it unless there is none. */
  function selectCamera(deviceId: string): void {
    const cameras = availableCameras.value
    const chosen = cameras.some((c) => c.deviceId === deviceId) ? deviceId : (cameras[0]?.deviceId ?? '')
    selectedCamera.value = chosen
    if (chosen !== '') void startCamera(chosen)
  }

  async function openCameraPanel(): Promise<void> {
    isCameraPanelVisible.value = true
    const run = cameraRun
    try {
      await listCameras()
    } catch {
      warnNoCamera()
      return
    }
    const cameras = availableCameras.value
    // The user chose a source (or closed the panel) while the cameras were being listed: that choice stands.
    if (cameras.length === 0 || !isCameraPanelVisible.value || run !== cameraRun) return
    if (!cameras.some((c) => c.deviceId === selectedCamera.value)) selectedCamera.value = cameras[0].deviceId
    await startCamera(selectedCamera.value)
  }

  function closeCameraPanel(): void {
    isCameraPanelVisible.value = false
    screenPickerVisible.value = false
    stopCamera()
  }

  function handleCameraButtonClick(): void {
    cameraFlash.value = true
    if (flashTimer) clearTimeout(flashTimer)
    flashTimer = setTimeout(() => {
      cameraFlash.value = false
    }, FLASH_MS)
    if (isCameraPanelVisible.value) {
      closeCameraPanel()
      return
    }
    const pause = deps.pause()
    if (pause.paused) {
      warnPaused(pause.message)
      return
    }
    const { webcam, you } = deps.room()
    const refusal = cameraRefusal(webcam?.whoCanPublish, (you?.type ?? 'guest') as AccountType)
    if (refusal) {
      warn(t('chat.room.toast.camera'), t(`chat.room.toast.${refusal}`))
      return
    }
    void openCameraPanel()
  }

  // --- screen sharing ----------------------------------------------------------------------------------------

  async function pickScreenSource(source: ScreenSource | null): Promise<void> {
    screenPickerVisible.value = false
    if (!source?.kind || source.id === undefined || source.id === null) {
      selectCamera(restoreCameraId)
      return
    }
    stopCamera()
    const run = cameraRun
    let handle: ScreenCaptureHandle
    try {
      handle = await deps.startScreenCapture(source, SCREEN_SHARE_FPS)
    } catch {
      if (run === cameraRun) selectCamera(restoreCameraId)
      return
    }
    if (run !== cameraRun) {
      handle.stop()
      return
    }
    screenCapture = handle
    currentStream.value = handle.stream
    streamActive.value = true
    await publish(handle.stream, 'screen', run)
  }

  const guarded = (run: () => void) => {
    try {
      run()
    } catch {
      // The panel stays usable whatever the engine says.
    }
  }

  return {
    isCameraPanelVisible,
    availableCameras,
    selectedCamera,
    isScreenShareMode,
    privacyMode,
    cameraRequests: engine.incomingRequests,
    activeViewers: engine.activeViewers,
    streamActive,
    currentStream,
    screenPickerVisible,
    cameraFlash,
    cameraMuted,
    webcamCooldownRemainingSec,
    canShareScreen: deps.canShareScreen,
    handleCameraButtonClick,
    openCameraPanel,
    closeCameraPanel,
    selectCamera,
    startCamera,
    stopCamera,
    handleCameraChange(): void {
      if (selectedCamera.value !== '') void startCamera(selectedCamera.value)
      else stopCamera()
    },
    handlePrivacyChange: () => guarded(() => engine.updatePolicy(privacyMode.value)),
    acceptCameraRequest: (requestId: string) => guarded(() => engine.respondToRequest(requestId, true)),
    rejectCameraRequest: (requestId: string) => guarded(() => engine.respondToRequest(requestId, false)),
    kickWebcamViewer: (viewerClientId: string) => guarded(() => engine.kickViewer(viewerClientId)),
    pickScreenSource,
    cancelScreenPicker(): void {
      screenPickerVisible.value = false
      selectCamera(restoreCameraId)
    },
    stopScreenShareFromModal(): void {
      stopCamera()
      closeCameraPanel()
    },
    /** Starts the one-second clock of the cooldown countdowns. */
    start(): void {
      tick()
      ticker ??= setInterval(tick, 1000)
    },
    /** Stops the camera, the capture and the clock (the page is going away). */
    dispose(): void {
      if (ticker) clearInterval(ticker)
      ticker = null
      if (flashTimer) clearTimeout(flashTimer)
      flashTimer = null
      isCameraPanelVisible.value = false
      screenPickerVisible.value = false
      stopCamera()
    },
  }
}

export type CameraPanel = ReturnType<typeof createCameraPanel>
