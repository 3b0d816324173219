// Hosts for the panel's tests: every service method a spy answering from a table (or a promise the test settles
// itself), notices and confirmations recorded, and for the room window a store that answers section updates
// through the acknowledgement the test gives it.
import { reactive, ref } from 'vue'
import { vi } from 'vitest'
import type { AckReply } from '@/realtime'
import { emptyCurrentUser, type CurrentUser } from '@/views/room/shell/currentUser'
import type { ConfirmAsk, ManageServices, ManageStore, PanelHost } from '../host'
import { createRoomHost } from '../roomHost'
import type { LauncherRoom } from '../rules/general'

type Method = keyof ManageServices

/** A request error as the REST client raises it: the service's body, or only a message. */
export const restError = (body?: Record<string, unknown>, message = 'Request failed with status code 400') =>
  Object.assign(new Error(message), body ? { response: { status: 400, data: body } } : {})

/** A pending answer the test settles later. */
export function deferred<T = unknown>() {
  let resolve!: (value: T) => void
  let reject!: (error: unknown) => void
  const promise = new Promise<T>((res, rej) => {
    resolve = res
    reject = rej
  })
  return { promise, resolve, reject }
}

const METHODS: Method[] = [
  'getRoomById',
  'getRoomAccounts',
  'getAccountById',
  'createAccount',
  'updateAccount',
  'deleteAccount',
  'getRoomDesign',
  'getRoomVoice',
  'getRoomWebcam',
  'getRoomPrivate',
  'getRoomAdvanced',
  'saveRoomDesign',
  'saveRoomVoice',
  'saveRoomWebcam',
  'saveRoomPrivate',
  'saveRoomAdvanced',
  'getLoginLogs',
  'getAdminReports',
  'clearLoginLogs',
  'clearAdminReports',
  'clearLoginLogsFromDashboard',
  'clearAdminReportsFromDashboard',
  'listUserBans',
  'listCountryBans',
  'removeUserBan',
  'removeCountryBan',
  'addCountryBan',
  'banByIdentity',
]

/** Every method answers `{data: answers[method]}` (a function of the arguments, or a value); the rest `{}`. */
export function fakeServices(answers: Partial<Record<Method, unknown>> = {}) {
  return Object.fromEntries(
    METHODS.map((method) => [
      method,
      vi.fn(async (...args: unknown[]) => {
        const answer = answers[method]
        const data = typeof answer === 'function' ? await (answer as (...a: unknown[]) => unknown)(...args) : answer
        return { data: data ?? {} }
      }),
    ]),
  ) as unknown as { [M in Method]: ReturnType<typeof vi.fn> & ManageServices[M] }
}

export function recorder() {
  const notices: Array<{ kind: string; title: string; message: string }> = []
  const notify = Object.fromEntries(
    (['success', 'error', 'warning', 'info'] as const).map((kind) => [
      kind,
      (title: string, message = '') => notices.push({ kind, title, message }),
    ]),
  ) as unknown as PanelHost['notify']
  const confirms: ConfirmAsk[] = []
  return { notices, notify, confirms }
}

/** Texts come back as their key (with the parameters named), so tests read which text was chosen. */
export const keyText = (key: string, params?: Record<string, unknown>) =>
  params && Object.keys(params).length ? `${key} ${JSON.stringify(params)}` : key

export function launcherHost(options: { room?: LauncherRoom | null; actor?: string; answers?: Partial<Record<Method, unknown>> } = {}) {
  const services = fakeServices(options.answers)
  const room = ref<LauncherRoom | null>(options.room === undefined ? { id: 1, name: 'Damascus Nights' } : options.room)
  const rec = recorder()
  const clipboard: string[] = []
  const host: PanelHost = {
    kind: 'launcher',
    services,
    roomId: () => (typeof room.value?.id === 'number' ? room.value.id : null),
    actor: () => (options.actor ?? 'dn_root').trim() || 'Server',
    t: keyText,
    language: () => 'en',
    notify: rec.notify,
    confirm: (ask) => rec.confirms.push(ask),
    writeClipboard: (text) => clipboard.push(text),
    viewport: () => ({ width: 1000, height: 700 }),
    now: () => Date.parse('2026-03-01T12:00:00Z'),
    launcherRoom: () => room.value,
    room: null,
  }
  return { host, services, room, clipboard, ...rec }
}

export interface FakeStore extends ManageStore {
  sent: Array<{ section: string; body: unknown; ack: (reply: AckReply) => void }>
  accountNotices: unknown[]
}

/** A room store in the room with the seeded sections; updates wait for the test to answer them. */
export function fakeRoomStore(sections: Partial<Record<'design' | 'voice' | 'webcam' | 'privateMessages' | 'advanced', unknown>> = {}) {
  const sent: FakeStore['sent'] = []
  const accountNotices: unknown[] = []
  const update = (section: string) => (body: unknown, ack: (reply: AckReply) => void) => sent.push({ section, body, ack })
  const store = reactive({
    state: 'in-room',
    room: { id: 1, name: 'Damascus Nights' },
    you: { clientId: 'c-me', username: 'Abu Fares' },
    userCount: 7,
    design: null,
    voice: null,
    webcam: null,
    privateMessages: null,
    advanced: null,
    ...sections,
    updateRoomDesign: update('design'),
    updateRoomVoice: update('voice'),
    updateRoomWebcam: update('webcam'),
    updateRoomPrivate: update('private'),
    updateRoomAdvanced: update('advanced'),
    broadcastAccountAction: (notice: unknown) => accountNotices.push(notice),
    sent,
    accountNotices,
  })
  return store as unknown as FakeStore
}

export const viewerOf = (accountType: string, permissions: Partial<Record<string, boolean>> = {}): CurrentUser => ({
  ...emptyCurrentUser(),
  name: accountType === 'owner' ? 'Abu Fares' : 'Viewer',
  accountType,
  isRoomOwner: accountType === 'owner',
  isRootAccount: accountType === 'root',
  isAdmin: accountType !== 'member',
  permissions: { ...emptyCurrentUser().permissions, ...permissions },
})

/** The room window's host over a fake store; call inside an effect scope (it watches the store). */
export function roomHost(options: { viewer?: CurrentUser; store?: FakeStore; answers?: Partial<Record<Method, unknown>> } = {}) {
  const services = fakeServices(options.answers)
  const store = options.store ?? fakeRoomStore()
  const currentUser = ref(options.viewer ?? viewerOf('owner'))
  const rec = recorder()
  const host = createRoomHost({
    store,
    currentUser,
    features: { overlays: [], moderation: { confirm: (ask: ConfirmAsk) => rec.confirms.push(ask) } } as never,
    t: keyText,
    language: () => 'en',
    notify: rec.notify,
    services,
    now: () => Date.parse('2026-03-01T12:00:00Z'),
  })
  return { host, services, store, currentUser, ...rec }
}

/** Lets every settled promise run its continuations. */
export const flush = () => new Promise((resolve) => setTimeout(resolve, 0))

export const last = <T>(list: readonly T[]): T | undefined => list[list.length - 1]
