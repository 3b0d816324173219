import { describe, expect, it, vi } from 'vitest'
import { startVoiceCapture, type RecorderLike } from './voiceCapture'

function fakeEnvironment() {
  const track = { stop: vi.fn() }
  const stream = { getTracks: () => [track] } as unknown as MediaStream
  const listeners: Record<string, Array<(event?: unknown) => void>> = {}
  const recorder: RecorderLike & { deliver(bytes: string): void } = {
    state: 'inactive',
    start() {
      this.state = 'recording'
    },
    stop() {
      this.state = 'inactive'
      recorder.deliver('tail')
      for (const fn of listeners.stop ?? []) fn()
    },
    addEventListener(type: string, listener: (event: never) => void) {
      ;(listeners[type] ??= []).push(listener as (event?: unknown) => void)
    },
    deliver(bytes: string) {
      for (const fn of listeners.dataavailable ?? []) fn({ data: new Blob([bytes]) })
    },
  }
  const getUserMedia = vi.fn(async () => stream)
  return { env: { getUserMedia, createRecorder: () => recorder }, recorder, track, getUserMedia }
}

describe('startVoiceCapture', () => {
  it('asks for the microphone only and hands over one audio/webm note with every piece; then lets the microphone go', async () => {
    const f = fakeEnvironment()
    const capture = await startVoiceCapture(f.env)
    expect(f.getUserMedia).toHaveBeenCalledWith({ audio: true })
    f.recorder.deliver('head')
    expect(f.track.stop).not.toHaveBeenCalled()
    const note = await capture.stop()
    expect([note.type, note.size, await note.text()]).toEqual(['audio/webm', 8, 'headtail'])
    expect(f.track.stop).toHaveBeenCalledTimes(1)
  })

  it('rejects when the microphone is refused', async () => {
    await expect(startVoiceCapture({ getUserMedia: () => Promise.reject(new Error('NotAllowedError')), createRecorder: vi.fn() })).rejects.toThrow()
  })

  it('abandoning a recording releases the microphone', async () => {
    const f = fakeEnvironment()
    const capture = await startVoiceCapture(f.env)
    capture.cancel()
    expect(f.track.stop).toHaveBeenCalledTimes(1)
  })
})
