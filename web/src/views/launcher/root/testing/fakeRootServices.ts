// The root panel over scripted REST calls, an in-memory vault and a fixed device id, as the panel's tests
// start from: the seeded family of Damascus Nights (parent dn_root with a limit of 3, children dn_helper with
// control-panel rights and dn_watch without), English texts, empty storage and no notices.
import { fakeServices, type Script } from '../../testing/fakeServices'
import { memoryVault } from '../../testing/memoryVault'
import { createSavedAccountList } from '../../vault/savedAccountLogins'
import { createRootPanel } from '../rootPanel'
import type { RootPanelServices } from '../rootServices'
import type { RootAccount } from '../rootTypes'

type Name = keyof RootPanelServices

export const root = (id: number, name: string, fields: Partial<RootAccount> = {}): RootAccount => ({
  id,
  name,
  room: 'Damascus Nights',
  isParent: !fields.parentId,
  parentId: null,
  rootsLimit: 0,
  controlPanel: true,
  locked: false,
  blockLogin: false,
  block_login: 0,
  ...fields,
})

export const PARENT = root(1, 'dn_root', { rootsLimit: 3 })
export const HELPER = root(2, 'dn_helper', { parentId: 1 })
export const WATCH = root(3, 'dn_watch', { parentId: 1, controlPanel: false })

export const ROOM = {
  id: 1,
  name: 'Damascus Nights',
  owner: 'Abu Fares',
  email: 'abufares@example.com',
  rootAccounts: 3,
  onlineUsers: 6,
  capacity: 150,
  roomExpiry: '2030-01-05',
  rootExpiry: '2030-06-01',
}

const byId: Record<number, RootAccount> = { 1: PARENT, 2: HELPER, 3: WATCH }

const DEFAULTS: Record<Name, unknown> = {
  login: { success: true, root: PARENT, sessionToken: 'rs_session_1' },
  heartbeat: { alive: true },
  logoutSession: { success: true },
  getRootById: PARENT,
  getRootsByRoom: [PARENT, HELPER, WATCH],
  changePassword: { success: true, message: 'Password changed successfully.' },
  getChildRoots: [HELPER, WATCH],
  getSiblingRoots: [HELPER, WATCH],
  getParentRoot: PARENT,
  getChildCount: { childCount: 2 },
  createRoot: { success: true },
  updateRoot: { success: true },
  deleteRoot: { success: true },
  getEventLogs: { rows: [], total: 0, page: 1, pageSize: 20 },
  clearEventLogs: { success: true },
  getRoomByName: ROOM,
  getRoomLiveUsers: { success: true, data: [] },
  kickUserFromDashboard: { success: true },
  banLiveUserFromDashboard: { success: true },
  broadcastToRoom: { success: true },
  listRootBans: { success: true, data: [] },
  removeUserBan: { success: true },
}

/** getRootById answering each seeded root by its id (what the family's checks read). */
export const rootsById = (overrides: Record<number, Partial<RootAccount>> = {}) => async (id: unknown) => {
  const found = byId[Number(id)]
  if (!found) throw Object.assign(new Error('not found'), { response: { status: 404, data: { code: 'ROOT_NOT_FOUND' } } })
  return structuredClone({ ...found, ...overrides[Number(id)] })
}

export function rootPanelFixture(script: Script<Name> = {}, { vault = {}, lobbyRoom = '' } = {}) {
  const fake = fakeServices<Name, RootPanelServices>(DEFAULTS, script)
  const store = memoryVault(vault)
  const saved = createSavedAccountList('rootSavedLogins', store.vault)
  let now = Date.parse('2030-01-01T12:00:00Z')
  const panel = createRootPanel({
    services: fake.services,
    savedLogins: saved,
    fingerprint: async () => 'fp-test-device-0001',
    lobbyRoomName: () => lobbyRoom,
    now: () => now,
    language: () => 'en',
  })
  return {
    ...panel,
    fake,
    store,
    saved,
    setNow: (time: number) => (now = time),
    /** Signs in through the form as the given root. */
    async signIn(name = 'dn_root', password = 'root-1234', remember = false) {
      panel.session.rootUsername.value = name
      panel.session.rootPassword.value = password
      panel.session.rootRememberMe.value = remember
      await panel.session.handleRootLogin()
    },
  }
}
