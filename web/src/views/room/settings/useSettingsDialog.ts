// The personal settings dialog: its controls edit the live settings (so every effect is immediate), and OK
// is what tells the service the chosen avatar and status and writes the stored copy.
import { effectScope, ref, shallowRef, watch } from 'vue'
import type { RoomSession } from '@/realtime'
import { avatarNumberUrl } from '@/api'
import { bumpFontSize, cycleAvatarNumber, FONT_SIZE_DEFAULT } from './meSettings'
import type { MeSettingsState } from './useMeSettings'
import type { MicTest } from './micTest'

export interface SettingsDialogDeps {
  me: MeSettingsState
  store: Pick<RoomSession, 'updateMePrefs' | 'updateAvatar'>
  micTest: MicTest
  /** The user's avatar number now (null before the snapshot). */
  currentAvatar(): number | null
  /** Makes the chosen avatar the user's own. */
  adoptAvatar(avatar: number): void
  /** Closes the Me menu the dialog was opened from. */
  closeMeMenu(): void
  notifySaved(): void
}

const has = (list: MediaDeviceInfo[], id: string) => id === 'default' || list.some((d) => d.deviceId === id)

export function createSettingsDialog(deps: SettingsDialogDeps) {
  const { me, micTest } = deps
  const settings = me.settings
  const show = ref(false)
  const audioInputDevices = shallowRef<MediaDeviceInfo[]>([])
  const audioOutputDevices = shallowRef<MediaDeviceInfo[]>([])
  const scope = effectScope()

  const startTest = () => micTest.start(settings.inputDevice, me.gain())

  async function prepare(): Promise<void> {
    const lists = await micTest.listDevices()
    if (!show.value) return
    if (lists) {
      audioInputDevices.value = lists.inputs
      audioOutputDevices.value = lists.outputs
      // A device that has gone since it was chosen gives way to the system default.
      if (!has(lists.inputs, settings.inputDevice)) settings.inputDevice = 'default'
      if (!has(lists.outputs, settings.outputDevice)) settings.outputDevice = 'default'
    }
    await startTest()
  }

  scope.run(() => {
    watch(me.gain, (gain) => micTest.setGain(gain))
    watch(
      () => settings.inputDevice,
      () => {
        if (show.value) void startTest()
      },
    )
  })

  function open(): void {
    deps.closeMeMenu()
    settings.avatarIndex = deps.currentAvatar() ?? 1
    show.value = true
    void prepare()
  }

  function close(): void {
    show.value = false
    micTest.stop()
  }

  function save(): void {
    const chosen = settings.avatarIndex
    if (chosen && chosen !== deps.currentAvatar()) {
      deps.adoptAvatar(chosen)
      deps.store.updateAvatar(chosen)
    }
    deps.store.updateMePrefs({
      rejectPrivate: settings.rejectPrivate,
      rejectCalls: settings.rejectCalls,
      status: settings.status || 'available',
    })
    me.save()
    deps.notifySaved()
    close()
  }

  return {
    show,
    audioInputDevices,
    audioOutputDevices,
    micLevel: micTest.level,
    open,
    close,
    save,
    cycleAvatar: (step: number) => {
      settings.avatarIndex = cycleAvatarNumber(settings.avatarIndex, step)
    },
    avatarPreviewUrl: (n: number) => avatarNumberUrl(n),
    toggleBold: () => {
      settings.textBold = !settings.textBold
    },
    bumpFontSize: (step: number) => {
      settings.fontSize = bumpFontSize(settings.fontSize, step)
    },
    resetFontSize: () => {
      settings.fontSize = FONT_SIZE_DEFAULT
    },
    dispose: () => {
      close()
      scope.stop()
    },
  }
}

export type SettingsDialog = ReturnType<typeof createSettingsDialog>
