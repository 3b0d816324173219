// The window's live personal settings and what each field changes at once: the voice engine's levels and
// devices, the service's view of the user's privacy and presence, and the stored copy in local storage.
import { effectScope, reactive, watch } from 'vue'
import type { RoomSession } from '@/realtime'
import type { RoomVoiceEngine } from '../voiceEngineBridge'
import {
  defaultMeSettings,
  micGain,
  ME_SETTINGS_STORAGE_KEY,
  parseStoredMeSettings,
  serializeMeSettings,
  type MeSettings,
} from './meSettings'

export type SettingsStore = Pick<RoomSession, 'state' | 'updateMePrefs'>

export interface MeSettingsDeps {
  store: SettingsStore
  engine: RoomVoiceEngine
  storage: Pick<Storage, 'getItem' | 'setItem'> | null
}

export function createMeSettings({ store, engine, storage }: MeSettingsDeps) {
  const settings = reactive<MeSettings>(defaultMeSettings())
  const scope = effectScope()
  const inRoom = () => store.state === 'in-room'

  function save(): void {
    try {
      storage?.setItem(ME_SETTINGS_STORAGE_KEY, serializeMeSettings(settings))
    } catch {
      // Storage refused: the settings still apply to this window.
    }
  }

  function load(): void {
    try {
      Object.assign(settings, parseStoredMeSettings(storage?.getItem(ME_SETTINGS_STORAGE_KEY) ?? null))
    } catch {
      // Unreadable storage leaves the defaults.
    }
  }

  const gain = () => micGain(settings.micVolume, settings.audioBoost)
  const echoLevel = () => (typeof settings.echoLevel === 'number' ? settings.echoLevel : 1)

  /** Loads the stored values, hands them to the engine once, then follows every change. */
  function start(): void {
    load()
    engine.updateSpeakerVolume(settings.volume / 100)
    engine.updateMicGain(gain())
    engine.updateInputDevice(settings.inputDevice)
    engine.updateOutputDevice(settings.outputDevice)
    engine.updateEcho(settings.echoEnabled, echoLevel())

    scope.run(() => {
      watch(
        () => settings.volume,
        (volume) => {
          engine.updateSpeakerVolume(volume / 100)
          save()
        },
      )
      watch(gain, (value) => engine.updateMicGain(value))
      watch(
        () => settings.inputDevice,
        (id) => engine.updateInputDevice(id),
      )
      watch(
        () => settings.outputDevice,
        (id) => engine.updateOutputDevice(id),
      )
      watch([() => settings.echoEnabled, () => settings.echoLevel], () => {
        engine.updateEcho(settings.echoEnabled, echoLevel())
        save()
      })
      for (const field of ['rejectPrivate', 'rejectCalls'] as const) {
        watch(
          () => settings[field],
          (value) => {
            if (inRoom()) store.updateMePrefs({ [field]: value })
            save()
          },
        )
      }
      // Every entry into the room (the first join and each rejoin) starts "available" and tells the service.
      watch(
        () => store.state,
        (state, previous) => {
          if (state !== 'in-room' || previous === 'in-room') return
          settings.status = 'available'
          store.updateMePrefs({ rejectPrivate: settings.rejectPrivate, rejectCalls: settings.rejectCalls, status: 'available' })
        },
        { immediate: true },
      )
    })
  }

  return { settings, gain, save, start, stop: () => scope.stop() }
}

export type MeSettingsState = ReturnType<typeof createMeSettings>
