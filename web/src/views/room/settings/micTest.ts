// The settings dialog's microphone test: the chosen microphone, raw (no browser processing, as the room voice
// captures it), through the chosen gain into a level meter. It runs only while the dialog is open.
import { ref } from 'vue'

export interface MicTestEnvironment {
  mediaDevices: Pick<MediaDevices, 'getUserMedia' | 'enumerateDevices'> | null
  createAudioContext: (() => AudioContext) | null
  requestFrame: (callback: () => void) => number
  cancelFrame: (handle: number) => void
}

export const browserMicTestEnvironment = (): MicTestEnvironment => ({
  mediaDevices: typeof navigator !== 'undefined' && navigator.mediaDevices ? navigator.mediaDevices : null,
  createAudioContext: typeof AudioContext === 'function' ? () => new AudioContext() : null,
  requestFrame: (cb) => requestAnimationFrame(cb),
  cancelFrame: (h) => cancelAnimationFrame(h),
})

/** The meter's reading of one frame of time-domain bytes: five times their RMS, at most 1. */
export function levelOfSamples(samples: Uint8Array): number {
  if (samples.length === 0) return 0
  let sum = 0
  for (const byte of samples) {
    const x = (byte - 128) / 128
    sum += x * x
  }
  return Math.min(1, 5 * Math.sqrt(sum / samples.length))
}

export interface DeviceLists {
  inputs: MediaDeviceInfo[]
  outputs: MediaDeviceInfo[]
}

export function createMicTest(env: MicTestEnvironment) {
  const level = ref(0)
  // Each start gets a number; a start that finds a newer number (or a stop) behind it gives up.
  let generation = 0
  let stream: MediaStream | null = null
  let context: AudioContext | null = null
  let gainNode: GainNode | null = null
  let frame: number | null = null

  function stop(): void {
    generation += 1
    if (frame !== null) env.cancelFrame(frame)
    frame = null
    stream?.getTracks().forEach((track) => track.stop())
    stream = null
    void context?.close().catch(() => undefined)
    context = null
    gainNode = null
    level.value = 0
  }

  /** Asks once for the microphone (device labels come with the permission), then lists the devices. */
  async function listDevices(): Promise<DeviceLists | null> {
    const devices = env.mediaDevices
    if (!devices) return null
    try {
      const probe = await devices.getUserMedia({ audio: true })
      probe.getTracks().forEach((track) => track.stop())
    } catch {
      // Refused: the list comes without labels.
    }
    try {
      const all = await devices.enumerateDevices()
      return {
        inputs: all.filter((d) => d.kind === 'audioinput'),
        outputs: all.filter((d) => d.kind === 'audiooutput'),
      }
    } catch {
      return null
    }
  }

  async function start(deviceId: string, gain: number): Promise<void> {
    stop()
    const mine = generation
    const devices = env.mediaDevices
    if (!devices || !env.createAudioContext) return
    try {
      const audio: MediaTrackConstraints = { echoCancellation: false, noiseSuppression: false, autoGainControl: false }
      if (deviceId !== 'default') audio.deviceId = { exact: deviceId }
      const opened = await devices.getUserMedia({ audio })
      if (mine !== generation) {
        opened.getTracks().forEach((track) => track.stop())
        return
      }
      stream = opened
      context = env.createAudioContext()
      const source = context.createMediaStreamSource(opened)
      gainNode = context.createGain()
      gainNode.gain.value = gain
      const analyser = context.createAnalyser()
      analyser.fftSize = 1024
      analyser.smoothingTimeConstant = 0.2
      source.connect(gainNode)
      gainNode.connect(analyser)
      const samples = new Uint8Array(analyser.fftSize)
      const tick = () => {
        if (mine !== generation) return
        analyser.getByteTimeDomainData(samples)
        level.value = levelOfSamples(samples)
        frame = env.requestFrame(tick)
      }
      frame = env.requestFrame(tick)
    } catch {
      if (mine === generation) stop()
    }
  }

  return {
    level,
    listDevices,
    start,
    stop,
    setGain(gain: number): void {
      if (gainNode) gainNode.gain.value = gain
    },
  }
}

export type MicTest = ReturnType<typeof createMicTest>
