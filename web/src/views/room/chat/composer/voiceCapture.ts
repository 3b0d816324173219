// Recording a voice note: the microphone (audio only) through the browser's recorder with its default
// settings. The pieces it delivers form one "audio/webm" blob when the recording stops, and the microphone is
// released then (or when the recording is abandoned).

export const VOICE_NOTE_TYPE = 'audio/webm'

export interface VoiceCapture {
  /** Stops recording; resolves to the recorded note once the recorder has handed over its last piece. */
  stop(): Promise<Blob>
  /** Stops recording and drops what was recorded. */
  cancel(): void
}

export interface RecorderLike {
  state: string
  start(): void
  stop(): void
  addEventListener(type: 'dataavailable', listener: (event: { data: Blob }) => void): void
  addEventListener(type: 'stop', listener: () => void): void
}

export interface CaptureEnvironment {
  getUserMedia(constraints: MediaStreamConstraints): Promise<MediaStream>
  createRecorder(stream: MediaStream): RecorderLike
}

export const browserCaptureEnvironment = (): CaptureEnvironment => ({
  getUserMedia: (constraints) => navigator.mediaDevices.getUserMedia(constraints),
  createRecorder: (stream) => new MediaRecorder(stream) as unknown as RecorderLike,
})

/** Asks for the microphone and starts recording; rejects when the microphone is refused. */
export async function startVoiceCapture(env: CaptureEnvironment = browserCaptureEnvironment()): Promise<VoiceCapture> {
  const stream = await env.getUserMedia({ audio: true })
  const release = () => {
    for (const track of stream.getTracks()) track.stop()
  }
  let recorder: RecorderLike
  try {
    recorder = env.createRecorder(stream)
  } catch (error) {
    release()
    throw error
  }
  const pieces: Blob[] = []
  recorder.addEventListener('dataavailable', (event) => {
    if (event.data && event.data.size > 0) pieces.push(event.data)
  })
  const stopped = new Promise<Blob>((resolve) => {
    recorder.addEventListener('stop', () => {
      release()
      resolve(new Blob(pieces, { type: VOICE_NOTE_TYPE }))
    })
  })
  try {
    recorder.start()
  } catch (error) {
    release()
    throw error
  }
  const halt = () => {
    try {
      if (recorder.state !== 'inactive') recorder.stop()
      else release()
    } catch {
      release()
    }
  }
  return {
    stop() {
      halt()
      return stopped
    },
    cancel() {
      pieces.length = 0
      halt()
    },
  }
}
