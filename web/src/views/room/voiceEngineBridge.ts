// The one place where the room page reaches the room voice engine (./media). The page's settings and floor
// controls are written against the small interface below, so they can be tested with a fake engine and the
// engine can change behind this adapter without touching them.
import { useRoomVoice, type MicFailureCause } from './media'

export type { MicFailureCause } from './media'

/** What the room page needs of the voice engine. */
export interface RoomVoiceEngine {
  /** Microphone level after the gain, 0 to 1 (reactive). */
  readonly micLevel: number
  updateMicGain(gain: number): void
  updateInputDevice(deviceId: string): void
  updateOutputDevice(deviceId: string): void
  /** 0 to 1. */
  updateSpeakerVolume(volume: number): void
  updateEcho(enabled: boolean, level: number): void
  /** Silences (or restores) every speaker in this window. */
  setSelfMuted(muted: boolean): void
  leaveRoom(): void
  /** Calls `listener` when the microphone cannot be opened while the user holds the floor; returns its stop. */
  onCaptureFailed(listener: (cause: MicFailureCause) => void): () => void
}

// A failing engine must not break the controls that drive it.
const guarded =
  <A extends unknown[]>(run: (...args: A) => void) =>
  (...args: A): void => {
    try {
      run(...args)
    } catch {
      // The room goes on without that change.
    }
  }

let bridged: RoomVoiceEngine | null = null

/** The window's voice engine, installed on first use. */
export function useVoiceEngine(): RoomVoiceEngine {
  if (!bridged) {
    const voice = useRoomVoice()
    bridged = {
      get micLevel() {
        return voice.micLevel.value
      },
      updateMicGain: guarded((gain: number) => voice.updateMicGain(gain)),
      updateInputDevice: guarded((id: string) => voice.updateInputDevice(id)),
      updateOutputDevice: guarded((id: string) => voice.updateOutputDevice(id)),
      updateSpeakerVolume: guarded((volume: number) => voice.updateSpeakerVolume(volume)),
      updateEcho: guarded((enabled: boolean, level: number) => voice.updateEcho(enabled, level)),
      setSelfMuted: guarded((muted: boolean) => voice.setSelfMuted(muted)),
      leaveRoom: guarded(() => voice.leaveRoom()),
      onCaptureFailed: (listener) => voice.onCaptureFailed(listener),
    }
  }
  return bridged
}
