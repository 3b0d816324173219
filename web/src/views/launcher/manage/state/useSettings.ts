// The settings tab: five forms, each with Restore Defaults and Apply. The launcher reads them from the service
// once per room and saves each over REST in the actor's name; the room window's forms follow the room session
// store's copy (which the service keeps current for everyone) and save through the store's requests.
//
// A section that could not be read (a failed request, or a room store that never received it) cannot be
// applied: its form shows defaults, and Apply would write them over the room's real settings.
import { computed, reactive, ref, watch } from 'vue'
import type { AckReply } from '@/realtime'
import type { PanelHost } from '../host'
import type { Running } from '../rules/latest'
import { createLatest } from '../rules/latest'
import {
  defaultsOf,
  restoreSection,
  ROOM_SAVE_FALLBACK,
  SAVED_NOTICE,
  sectionBody,
  SETTINGS_SECTIONS,
  takeSection,
  unwrapSection,
  type SettingsForms,
  type SettingsSection,
} from '../rules/settings'
import { failureText } from './failure'

const TOAST = (name: string) => `chat.room.toast.${name}`

const GETTERS = {
  design: 'getRoomDesign',
  voice: 'getRoomVoice',
  webcam: 'getRoomWebcam',
  private: 'getRoomPrivate',
  advanced: 'getRoomAdvanced',
} as const
const SAVERS = {
  design: 'saveRoomDesign',
  voice: 'saveRoomVoice',
  webcam: 'saveRoomWebcam',
  private: 'saveRoomPrivate',
  advanced: 'saveRoomAdvanced',
} as const
const STORE_FIELD = { design: 'design', voice: 'voice', webcam: 'webcam', private: 'privateMessages', advanced: 'advanced' } as const
const STORE_UPDATE = {
  design: 'updateRoomDesign',
  voice: 'updateRoomVoice',
  webcam: 'updateRoomWebcam',
  private: 'updateRoomPrivate',
  advanced: 'updateRoomAdvanced',
} as const

const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value)
const perSection = <T>(make: (s: SettingsSection) => T) =>
  Object.fromEntries(SETTINGS_SECTIONS.map((s) => [s, make(s)])) as Record<SettingsSection, T>

export function createSettingsTab(host: PanelHost, deps: { running: Running }) {
  const { t, notify } = host
  const store = host.room?.store ?? null
  const roomSettingsTab = ref<SettingsSection>('design')
  const forms = {
    design: reactive(defaultsOf('design')),
    voice: reactive(defaultsOf('voice')),
    webcam: reactive(defaultsOf('webcam')),
    private: reactive(defaultsOf('private')),
    advanced: reactive(defaultsOf('advanced')),
  } as { [S in SettingsSection]: SettingsForms[S] }
  /** The launcher's sections whose last load failed. */
  const failedLoads = reactive(perSection(() => false))
  const latest = createLatest()

  const canEditMasterPrivileges = computed(() => {
    const viewer = host.room?.viewer()
    return !viewer || viewer.accountType === 'owner' || viewer.accountType === 'root'
  })

  /** Sections that cannot be applied until they are read again. */
  const unavailable = computed(() =>
    perSection((s) => (store ? !isObject((store as unknown as Record<string, unknown>)[STORE_FIELD[s]]) : failedLoads[s])),
  )

  // --- the launcher: five requests, then every form from its defaults and the answers ---------------------------
  async function loadSettings(): Promise<void> {
    const id = host.roomId()
    if (id === null || store) return
    const ticket = latest.next()
    const answers = await Promise.allSettled(SETTINGS_SECTIONS.map((s) => host.services[GETTERS[s]](id)))
    if (!latest.isLatest(ticket)) return
    SETTINGS_SECTIONS.forEach((section, i) => {
      const answer = answers[i]
      Object.assign(forms[section], defaultsOf(section))
      failedLoads[section] = answer.status === 'rejected'
      if (answer.status === 'fulfilled') takeSection(section, forms[section], unwrapSection(answer.value.data))
    })
  }

  // --- the room window: each form follows its section of the store -------------------------------------------------
  function followStore(section: SettingsSection): void {
    if (!store) return
    const given = (store as unknown as Record<string, unknown>)[STORE_FIELD[section]]
    takeSection(section, forms[section], isObject(given) ? given : null, 'filled')
    if (section === 'design') {
      const roomName = store.room?.name
      if (!forms.design.title && typeof roomName === 'string' && roomName) forms.design.title = roomName
    }
  }
  if (store) {
    for (const section of SETTINGS_SECTIONS) {
      watch(
        () => [(store as unknown as Record<string, unknown>)[STORE_FIELD[section]], section === 'design' ? store.room?.name : null],
        () => followStore(section),
        { immediate: true },
      )
    }
  }

  /** The room window copies the store's voice section again when its form is shown. */
  const copyVoiceFromStore = () => followStore('voice')

  function selectSettingsTab(section: SettingsSection): void {
    roomSettingsTab.value = section
    if (section === 'voice') copyVoiceFromStore()
  }

  function restoreDefaults(section: SettingsSection): void {
    restoreSection(section, forms[section], canEditMasterPrivileges.value)
  }

  function applySection(section: SettingsSection): Promise<boolean> {
    return deps.running.run(`apply:${section}`, () => (store ? applyInRoom(section) : applyOverRest(section)))
  }

  const saved = (section: SettingsSection) => {
    const [title, body] = SAVED_NOTICE[section]
    notify.success(t(TOAST(title)), t(TOAST(body)))
  }

  async function applyOverRest(section: SettingsSection): Promise<void> {
    const id = host.roomId()
    if (id === null || unavailable.value[section]) return
    const body = { ...sectionBody(section, forms[section]), actorUsername: host.actor() }
    try {
      await host.services[SAVERS[section]](id, body)
    } catch (error) {
      notify.error(t(TOAST('saveFailed')), failureText(error))
      return
    }
    saved(section)
  }

  function applyInRoom(section: SettingsSection): Promise<void> {
    const room = host.room
    if (!room || !store || unavailable.value[section]) return Promise.resolve()
    const body = sectionBody(section, forms[section])
    const update = store[STORE_UPDATE[section]] as (body: Record<string, unknown>, ack: (reply: AckReply) => void) => void
    return new Promise((resolve) => {
      const sent = room.sendSection(
        (ack) => update(body, ack),
        (reply) => {
          resolve()
          if (reply === null) return
          if (reply?.ok) saved(section)
          else notify.error(t(TOAST('saveFailed')), roomFailureText(section, reply))
        },
      )
      if (!sent) resolve()
    })
  }

  function roomFailureText(section: SettingsSection, reply: AckReply): string {
    const message = typeof reply?.error?.message === 'string' ? reply.error.message : ''
    if (section === 'design') {
      if (reply?.error?.code === 'SETTINGS_FORBIDDEN') return t(TOAST('settingsForbidden'))
      return message || t(TOAST('couldNotSaveDesign'))
    }
    return message || ROOM_SAVE_FALLBACK[section]
  }

  return {
    roomSettingsTab,
    roomDesign: forms.design,
    roomVoice: forms.voice,
    roomWebcam: forms.webcam,
    roomPrivate: forms.private,
    roomAdvanced: forms.advanced,
    forms,
    unavailable,
    canEditMasterPrivileges,
    loadSettings,
    copyVoiceFromStore,
    selectSettingsTab,
    restoreDefaults,
    applySection,
  }
}

export type SettingsTab = ReturnType<typeof createSettingsTab>
