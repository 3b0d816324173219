// Every method of the service catalogue, called against the local stand-in of the service, checked by what the
// stand-in received: verb, path as it arrived, query, body and the credential headers.
import axios from 'axios'
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest'
import type { RecordedRequest, StandIn } from '../../../service/src/server.mjs'

type Services = typeof import('./services')

let service: StandIn
let s: Services
let invalidateApiCache: (typeof import('./cache'))['invalidateApiCache']
let InvalidPathValueError: (typeof import('./client'))['InvalidPathValueError']
const tokens = { customer: '', root: '', room: '' }

beforeAll(async () => {
  const { createService } = await import('../../../service/src/server.mjs')
  service = await createService()
  // The client reads the service origin when its module loads, so it is loaded after the stand-in is up.
  vi.stubEnv('VITE_SERVICE_ORIGIN', service.url)
  vi.resetModules()
  s = await import('./services')
  ;({ invalidateApiCache } = await import('./cache'))
  const client = await import('./client')
  InvalidPathValueError = client.InvalidPathValueError
  // happy-dom's XMLHttpRequest leaves out the body of a DELETE, and Node's HTTP client cannot read happy-dom's
  // files: uploads go through the former, everything else through the latter, both behind the same instance
  // and interceptors.
  const [xhr, http] = [axios.getAdapter('xhr'), axios.getAdapter('http')]
  client.api.defaults.adapter = (config) => (config.data instanceof FormData ? xhr : http)(config)
  ;(await import('./authSession')).authSession.installAxiosInterceptors()
  tokens.customer = service.mintToken({ kind: 'customer', customerId: 1 })
  tokens.root = service.mintToken({ kind: 'rootSession', rootId: 1 })
  tokens.room = service.mintToken({ kind: 'room', roomId: 1, type: 'owner' })
})

afterAll(async () => {
  vi.unstubAllEnvs()
  await service?.close()
})

/** Stored credentials as a signed-in customer, a root panel and a room login leave them. */
function storeCredentials() {
  localStorage.setItem('korvex.auth.token', tokens.customer)
  localStorage.setItem('rootSessionToken', tokens.root)
  localStorage.setItem('roomAuthToken', tokens.room)
  localStorage.setItem('rootId', '1')
}

/** The requests one call made (preflights left out). A refused call is fine: what was sent is what counts. */
async function sent(call: () => Promise<unknown>): Promise<RecordedRequest[]> {
  const since = service.control.lastSeq()
  await call().catch(() => undefined)
  return service.control.recorded(since).filter((r) => r.method !== 'OPTIONS')
}

const png = () => new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2])], 'me.png', { type: 'image/png' })
const imageFile = (field: string, filename: string) => ({ field, filename, contentType: 'image/png', size: 10 })
const galleryForm = () => {
  const form = new FormData()
  form.append('image', png())
  return form
}

interface Row {
  call: (s: Services) => Promise<unknown>
  method: string
  /** As it must arrive: each path value one percent-encoded segment. */
  path: string
  query?: Record<string, string>
  body?: unknown
  /** The Authorization header expected instead of the customer's bearer. */
  auth?: string
  multipart?: boolean
}

// Keys name the method; a text in parentheses tells apart further rows of the same method.
const rows: Record<string, Row> = {
  'RoomService.getAllRooms': { call: (s) => s.RoomService.getAllRooms(), method: 'GET', path: '/api/rooms' },
  'RoomService.getRoomById': { call: (s) => s.RoomService.getRoomById(3), method: 'GET', path: '/api/rooms/3' },
  'RoomService.getRoomByName': {
    call: (s) => s.RoomService.getRoomByName('Room #1 / Ünï?'),
    method: 'GET',
    path: '/api/rooms/byName/Room%20%231%20%2F%20%C3%9Cn%C3%AF%3F',
  },
  'RoomService.authenticateOwner': {
    call: (s) => s.RoomService.authenticateOwner('Damascus Nights', 'Abu Fares', 'fares-1234'),
    method: 'POST',
    path: '/api/room/authenticate-owner',
    body: { roomName: 'Damascus Nights', username: 'Abu Fares', password: 'fares-1234' },
  },
  'RoomService.getLoginLogs': {
    call: (s) => s.RoomService.getLoginLogs(1),
    method: 'GET',
    path: '/api/rooms/1/login-logs',
    query: { page: '1', pageSize: '20' },
  },
  'RoomService.getLoginLogs (page given)': {
    call: (s) => s.RoomService.getLoginLogs(1, 3, 50),
    method: 'GET',
    path: '/api/rooms/1/login-logs',
    query: { page: '3', pageSize: '50' },
  },
  'RoomService.clearLoginLogs': {
    call: (s) => s.RoomService.clearLoginLogs(1, 'c-42'),
    method: 'DELETE',
    path: '/api/rooms/1/login-logs',
    query: { clientId: 'c-42' },
  },
  'RoomService.clearLoginLogsFromDashboard': {
    call: (s) => s.RoomService.clearLoginLogsFromDashboard(1, 'dn_root'),
    method: 'DELETE',
    path: '/api/rooms/1/login-logs',
    query: { fromDashboard: '1', actorUsername: 'dn_root' },
  },
  'RoomService.clearLoginLogsFromDashboard (no actor)': {
    call: (s) => s.RoomService.clearLoginLogsFromDashboard(1),
    method: 'DELETE',
    path: '/api/rooms/1/login-logs',
    query: { fromDashboard: '1' },
  },
  'RoomService.getAdminReports': {
    call: (s) => s.RoomService.getAdminReports(1, 2, 10),
    method: 'GET',
    path: '/api/rooms/1/admin-reports',
    query: { page: '2', pageSize: '10' },
  },
  'RoomService.clearAdminReports': {
    call: (s) => s.RoomService.clearAdminReports(1, 'c-42'),
    method: 'DELETE',
    path: '/api/rooms/1/admin-reports',
    query: { clientId: 'c-42' },
  },
  'RoomService.clearAdminReportsFromDashboard': {
    call: (s) => s.RoomService.clearAdminReportsFromDashboard(1, 'Server'),
    method: 'DELETE',
    path: '/api/rooms/1/admin-reports',
    query: { fromDashboard: '1', actorUsername: 'Server' },
  },
  'RoomService.getRoomDesign': { call: (s) => s.RoomService.getRoomDesign(1), method: 'GET', path: '/api/rooms/1/design' },
  'RoomService.getRoomVoice': { call: (s) => s.RoomService.getRoomVoice(1), method: 'GET', path: '/api/rooms/1/voice' },
  'RoomService.getRoomWebcam': { call: (s) => s.RoomService.getRoomWebcam(1), method: 'GET', path: '/api/rooms/1/webcam' },
  'RoomService.getRoomPrivate': { call: (s) => s.RoomService.getRoomPrivate(1), method: 'GET', path: '/api/rooms/1/private' },
  'RoomService.getRoomAdvanced': { call: (s) => s.RoomService.getRoomAdvanced(1), method: 'GET', path: '/api/rooms/1/advanced' },
  'RoomService.saveRoomDesign': {
    call: (s) => s.RoomService.saveRoomDesign(1, { fontColor: '#112233', title: null, actorUsername: 'dn_root' }),
    method: 'PUT',
    path: '/api/rooms/1/design',
    body: { fontColor: '#112233', title: null, actorUsername: 'dn_root' },
  },
  'RoomService.saveRoomVoice': {
    call: (s) => s.RoomService.saveRoomVoice(1, { whoCanTalk: 'admins', durationGuest: 0, actorUsername: 'dn_root' }),
    method: 'PUT',
    path: '/api/rooms/1/voice',
    body: { whoCanTalk: 'admins', durationGuest: 0, actorUsername: 'dn_root' },
  },
  'RoomService.saveRoomWebcam': {
    call: (s) => s.RoomService.saveRoomWebcam(1, { whoCanPublish: 'all', videoQuality: 'low', actorUsername: 'x' }),
    method: 'PUT',
    path: '/api/rooms/1/webcam',
    body: { whoCanPublish: 'all', videoQuality: 'low', actorUsername: 'x' },
  },
  'RoomService.saveRoomPrivate': {
    call: (s) => s.RoomService.saveRoomPrivate(1, { whoCanDm: 'disabled', actorUsername: 'x' }),
    method: 'PUT',
    path: '/api/rooms/1/private',
    body: { whoCanDm: 'disabled', actorUsername: 'x' },
  },
  'RoomService.saveRoomAdvanced': {
    call: (s) => s.RoomService.saveRoomAdvanced(1, { roomLock: 'gate', lockReason: '', actorUsername: 'x' }),
    method: 'PUT',
    path: '/api/rooms/1/advanced',
    body: { roomLock: 'gate', lockReason: '', actorUsername: 'x' },
  },
  'RoomService.getRoomLiveUsers': { call: (s) => s.RoomService.getRoomLiveUsers(1), method: 'GET', path: '/api/rooms/1/live-users' },
  'RoomService.kickUserFromDashboard': {
    call: (s) => s.RoomService.kickUserFromDashboard(1, 'c-1002', 'dn_root'),
    method: 'POST',
    path: '/api/rooms/1/kick',
    body: { targetClientId: 'c-1002', actorUsername: 'dn_root' },
  },
  'RoomService.kickUserFromDashboard (no actor)': {
    call: (s) => s.RoomService.kickUserFromDashboard(1, 'c-1002'),
    method: 'POST',
    path: '/api/rooms/1/kick',
    body: { targetClientId: 'c-1002' },
  },
  'RoomService.banLiveUserFromDashboard': {
    call: (s) =>
      s.RoomService.banLiveUserFromDashboard(1, {
        targetClientId: 'c-1003',
        banScope: 'both',
        durationSec: 86400,
        actorUsername: 'dn_root',
        creatorRootId: 1,
      }),
    method: 'POST',
    path: '/api/rooms/1/ban-live-user',
    body: { targetClientId: 'c-1003', banScope: 'both', durationSec: 86400, actorUsername: 'dn_root', creatorRootId: 1 },
  },
  'RoomService.broadcastToRoom': {
    call: (s) => s.RoomService.broadcastToRoom(1, 'Welcome all', 'dn_root'),
    method: 'POST',
    path: '/api/rooms/1/broadcast',
    body: { content: 'Welcome all', actorUsername: 'dn_root' },
  },
  'RoomService.listRootBans': {
    call: (s) => s.RoomService.listRootBans(1, 1, 'device'),
    method: 'GET',
    path: '/api/rooms/1/root-bans',
    query: { creatorRootId: '1', scope: 'device' },
  },
  'RoomService.listRootBans (no scope)': {
    call: (s) => s.RoomService.listRootBans(1, 1),
    method: 'GET',
    path: '/api/rooms/1/root-bans',
    query: { creatorRootId: '1' },
  },
  'RoomService.listUserBans': {
    call: (s) => s.RoomService.listUserBans(1, 'ip'),
    method: 'GET',
    path: '/api/rooms/1/bans/user',
    query: { scope: 'ip' },
  },
  'RoomService.listUserBans (no scope)': { call: (s) => s.RoomService.listUserBans(1), method: 'GET', path: '/api/rooms/1/bans/user' },
  'RoomService.removeUserBan': {
    call: (s) => s.RoomService.removeUserBan(1, 4, 'dn_root', 1),
    method: 'DELETE',
    path: '/api/rooms/1/bans/user/4',
    query: { actorUsername: 'dn_root', creatorRootId: '1' },
  },
  'RoomService.removeUserBan (no actor, no creator)': {
    call: (s) => s.RoomService.removeUserBan(1, 2),
    method: 'DELETE',
    path: '/api/rooms/1/bans/user/2',
  },
  'RoomService.listCountryBans': { call: (s) => s.RoomService.listCountryBans(1), method: 'GET', path: '/api/rooms/1/bans/country' },
  'RoomService.addCountryBan': {
    call: (s) => s.RoomService.addCountryBan(1, { countryCode: 'JO', countryName: 'Jordan 🇯🇴', actorUsername: 'dn_root' }),
    method: 'POST',
    path: '/api/rooms/1/bans/country',
    body: { countryCode: 'JO', countryName: 'Jordan 🇯🇴', actorUsername: 'dn_root' },
  },
  'RoomService.banByIdentity': {
    call: (s) =>
      s.RoomService.banByIdentity(1, { targetUsername: 'Rami', targetIp: '10.1.0.20', banScope: 'ip', durationSec: 0, actorUsername: 'Server' }),
    method: 'POST',
    path: '/api/rooms/1/bans/by-identity',
    body: { targetUsername: 'Rami', targetIp: '10.1.0.20', targetFingerprint: null, banScope: 'ip', durationSec: 0, actorUsername: 'Server' },
  },
  'RoomService.removeCountryBan': {
    call: (s) => s.RoomService.removeCountryBan(1, 6, 'dn_root'),
    method: 'DELETE',
    path: '/api/rooms/1/bans/country/6',
    query: { actorUsername: 'dn_root' },
  },
  'RoomService.changeOwnerPassword': {
    call: (s) => s.RoomService.changeOwnerPassword(2, 'RC-1074', 'new-pass'),
    method: 'POST',
    path: '/api/rooms/2/change-owner-password',
    body: { code: 'RC-1074', newPassword: 'new-pass' },
  },

  'RoomAccountService.getRoomAccounts': { call: (s) => s.RoomAccountService.getRoomAccounts(1), method: 'GET', path: '/api/roomAccounts/1' },
  'RoomAccountService.getAccountById': {
    call: (s) => s.RoomAccountService.getAccountById(2),
    method: 'GET',
    path: '/api/roomAccounts/account/2',
  },
  'RoomAccountService.createAccount': {
    call: (s) =>
      s.RoomAccountService.createAccount({ roomId: 1, username: 'Lama', password: 'lama-1', type: 'member', locked: false, permissions: {}, ownerName: 'dn_root' }),
    method: 'POST',
    path: '/api/roomAccounts',
    body: { roomId: 1, username: 'Lama', password: 'lama-1', type: 'member', locked: false, permissions: {}, ownerName: 'dn_root' },
  },
  'RoomAccountService.updateAccount': {
    call: (s) => s.RoomAccountService.updateAccount(2, { roomId: 1, username: 'Hala', type: 'admin', ownerName: 'dn_root' }),
    method: 'PUT',
    path: '/api/roomAccounts/2',
    body: { roomId: 1, username: 'Hala', type: 'admin', ownerName: 'dn_root' },
  },
  'RoomAccountService.deleteAccount': {
    call: (s) => s.RoomAccountService.deleteAccount(8, 'dn_root'),
    method: 'DELETE',
    path: '/api/roomAccounts/8',
    body: { ownerName: 'dn_root' },
  },
  'RoomAccountService.checkUsernameExists': {
    call: (s) => s.RoomAccountService.checkUsernameExists(1, 'Rami'),
    method: 'GET',
    path: '/api/roomAccounts/1/check-username',
    query: { username: 'Rami' },
  },
  'RoomAccountService.authenticateMember': {
    call: (s) => s.RoomAccountService.authenticateMember('Damascus Nights', 'Rami', 'rami-1234', null),
    method: 'POST',
    path: '/api/roomAccount/authenticate-member',
    body: { roomName: 'Damascus Nights', username: 'Rami', password: 'rami-1234', deviceFingerprint: null },
  },
  'RoomAccountService.changePassword': {
    call: (s) => s.RoomAccountService.changePassword(1, 'Rami', 'rami-1234', 'rami-5678'),
    method: 'POST',
    path: '/api/roomAccounts/change-password',
    body: { roomId: 1, username: 'Rami', currentPassword: 'rami-1234', newPassword: 'rami-5678' },
  },

  'RootService.login': {
    call: (s) => s.RootService.login({ name: 'dn_watch', password: 'watch-1234', deviceFingerprint: 'fp-0123456789abcdef' }),
    method: 'POST',
    path: '/api/roots/login',
    body: { name: 'dn_watch', password: 'watch-1234', deviceFingerprint: 'fp-0123456789abcdef' },
  },
  'RootService.authenticateForRoom': {
    call: (s) => s.RootService.authenticateForRoom('Damascus Nights', 'dn_root', 'root-1234'),
    method: 'POST',
    path: '/api/roots/authenticate-for-room',
    body: { roomName: 'Damascus Nights', username: 'dn_root', password: 'root-1234', deviceFingerprint: '' },
  },
  'RootService.existsForRoom': {
    call: (s) => s.RootService.existsForRoom('Damascus Nights', 'dn_watch'),
    method: 'GET',
    path: '/api/roots/room/Damascus%20Nights/exists',
    query: { username: 'dn_watch' },
  },
  'RootService.getRootById': { call: (s) => s.RootService.getRootById(2), method: 'GET', path: '/api/roots/2' },
  'RootService.changePassword': {
    call: (s) => s.RootService.changePassword(1, { currentPassword: 'wrong', newPassword: 'root-5678' }),
    method: 'PUT',
    path: '/api/roots/1/password',
    body: { currentPassword: 'wrong', newPassword: 'root-5678' },
  },
  'RootService.getRootsByRoom': {
    call: (s) => s.RootService.getRootsByRoom('Damascus Nights'),
    method: 'GET',
    path: '/api/roots/byRoom/Damascus%20Nights',
  },
  'RootService.createRoot': {
    call: (s) => s.RootService.createRoot({ name: 'dn_new', password: 'new-1234' }),
    method: 'POST',
    path: '/api/roots',
    body: {
      name: 'dn_new',
      password: 'new-1234',
      room: '',
      locked: false,
      controlPanel: false,
      expiryDate: null,
      rootsLimit: 0,
      isParent: true,
      parentId: null,
      actorRootId: null,
      ownerName: null,
    },
  },
  'RootService.createRoot (child, nothing else sent)': {
    call: (s) =>
      s.RootService.createRoot({
        name: 'dn_kid',
        password: 'kid-1234',
        room: 'Damascus Nights',
        locked: true,
        controlPanel: true,
        isParent: false,
        parentId: 1,
        actorRootId: 1,
        ownerName: 'dn_root',
        ...{ stray: 'field' },
      }),
    method: 'POST',
    path: '/api/roots',
    body: {
      name: 'dn_kid',
      password: 'kid-1234',
      room: 'Damascus Nights',
      locked: true,
      controlPanel: true,
      expiryDate: null,
      rootsLimit: 0,
      isParent: false,
      parentId: 1,
      actorRootId: 1,
      ownerName: 'dn_root',
    },
  },
  'RootService.updateRoot': {
    call: (s) =>
      s.RootService.updateRoot(3, { id: 3, name: 'dn_watch', password: '', locked: false, controlPanel: true, room: 'Damascus Nights', requestorId: 1, actorRootId: 1, ownerName: 'dn_root' }),
    method: 'PUT',
    path: '/api/roots/3',
    body: { id: 3, name: 'dn_watch', password: '', locked: false, controlPanel: true, room: 'Damascus Nights', requestorId: 1, actorRootId: 1, ownerName: 'dn_root' },
  },
  'RootService.getChildCount': { call: (s) => s.RootService.getChildCount(1), method: 'GET', path: '/api/roots/count-children/1' },
  'RootService.getChildRoots': { call: (s) => s.RootService.getChildRoots(1), method: 'GET', path: '/api/roots/children/1' },
  'RootService.getSiblingRoots': { call: (s) => s.RootService.getSiblingRoots(2), method: 'GET', path: '/api/roots/siblings/2' },
  'RootService.getParentRoot': { call: (s) => s.RootService.getParentRoot(2), method: 'GET', path: '/api/roots/parent/2' },
  'RootService.deleteRoot': {
    call: (s) => s.RootService.deleteRoot(99, false, 1, true),
    method: 'DELETE',
    path: '/api/roots/99',
    body: { requestorId: 1, fromAdmin: true },
  },
  'RootService.deleteRoot (forced, stored requestor)': {
    call: (s) => s.RootService.deleteRoot(99, true, undefined, true),
    method: 'DELETE',
    path: '/api/roots/99',
    query: { force: 'true' },
    body: { requestorId: 1, fromAdmin: true },
  },
  'RootService.getEventLogs': {
    call: (s) => s.RootService.getEventLogs(1),
    method: 'GET',
    path: '/api/roots/1/event-logs',
    query: { page: '1', pageSize: '20' },
  },
  'RootService.clearEventLogs': { call: (s) => s.RootService.clearEventLogs(1), method: 'DELETE', path: '/api/roots/1/event-logs' },
  'RootService.heartbeat': {
    call: (s) => s.RootService.heartbeat(1, 'rs-session'),
    method: 'POST',
    path: '/api/roots/1/heartbeat',
    body: { sessionToken: 'rs-session' },
  },
  'RootService.logoutSession': {
    call: (s) => s.RootService.logoutSession(1, 'rs-session'),
    method: 'POST',
    path: '/api/roots/1/logout',
    body: { sessionToken: 'rs-session' },
  },

  'PointsService.getUserPoints': { call: (s) => s.PointsService.getUserPoints(1), method: 'GET', path: '/api/points/users/1' },
  'PointsService.getTransactionHistory': {
    call: (s) => s.PointsService.getTransactionHistory(1),
    method: 'GET',
    path: '/api/points/users/1/history',
  },
  'PointsService.adjustPoints': {
    call: (s) => s.PointsService.adjustPoints(1, { amount: 100, reason: 'Points purchase via paypal', type: 'recharge', targetVipProfileId: 2 }),
    method: 'POST',
    path: '/api/points/users/1/adjust',
    body: { amount: 100, reason: 'Points purchase via paypal', type: 'recharge', targetVipProfileId: 2 },
  },
  'PointsService.adjustPoints (empty type and target left out)': {
    call: (s) => s.PointsService.adjustPoints(1, { amount: -200, reason: 'Purchase', type: '', targetVipProfileId: null }),
    method: 'POST',
    path: '/api/points/users/1/adjust',
    body: { amount: -200, reason: 'Purchase' },
  },
  'PointsService.transferToVip': {
    call: (s) => s.PointsService.transferToVip({ senderVipId: 1, receiverVipId: 3, amount: 10, note: '' }),
    method: 'POST',
    path: '/api/points/transfer-to-vip',
    body: { senderVipId: 1, receiverVipId: 3, amount: 10, note: null },
  },
  'PointsService.transferToCustomer': {
    call: (s) => s.PointsService.transferToCustomer({ receiverUserId: 2, amount: 5, note: 'shukran' }),
    method: 'POST',
    path: '/api/points/transfer-to-customer',
    body: { receiverUserId: 2, amount: 5, note: 'shukran' },
  },
  'PointsService.rechargeFromVipSession': {
    call: (s) => s.PointsService.rechargeFromVipSession('vi_room-window-token', { amount: 50 }),
    method: 'POST',
    path: '/api/points/recharge',
    body: { amount: 50, paymentMethod: 'creditcard' },
    auth: 'Bearer vi_room-window-token',
  },

  'VipProfileService.getAllVipProfiles': { call: (s) => s.VipProfileService.getAllVipProfiles(), method: 'GET', path: '/api/vip-profiles' },
  'VipProfileService.getVipProfileById': {
    call: (s) => s.VipProfileService.getVipProfileById(3),
    method: 'GET',
    path: '/api/vip-profiles/3',
  },
  'VipProfileService.updateVipProfile': {
    call: (s) => s.VipProfileService.updateVipProfile(1, { bio: 'Hello' }),
    method: 'PUT',
    path: '/api/vip-profiles/1/customer-update',
    body: { bio: 'Hello' },
  },
  'VipProfileService.updateVipProfile (VIP token)': {
    call: (s) => s.VipProfileService.updateVipProfile(1, { about: 'Hi' }, { vipToken: 'vi_token' }),
    method: 'PUT',
    path: '/api/vip-profiles/1/customer-update',
    body: { about: 'Hi' },
    auth: 'Bearer vi_token',
  },
  'VipProfileService.getGallery': { call: (s) => s.VipProfileService.getGallery(1), method: 'GET', path: '/api/vip-profiles/1/gallery' },
  'VipProfileService.addGalleryImage': {
    call: (s) => s.VipProfileService.addGalleryImage({ vip_profile_id: 1, image_path: '/uploads/gallery/a.png', title: 'a.png' }),
    method: 'POST',
    path: '/api/vip-profiles/gallery',
    body: { vip_profile_id: 1, image_path: '/uploads/gallery/a.png', title: 'a.png' },
  },
  'VipProfileService.customerAddGalleryImage': {
    call: (s) => s.VipProfileService.customerAddGalleryImage(1, { image_path: '/uploads/gallery/a.png', title: null }, { vipToken: 'vi_token' }),
    method: 'POST',
    path: '/api/vip-profiles/1/customer-add-gallery',
    body: { image_path: '/uploads/gallery/a.png', title: null },
    auth: 'Bearer vi_token',
  },
  'VipProfileService.deleteGalleryImage': {
    call: (s) => s.VipProfileService.deleteGalleryImage(4),
    method: 'DELETE',
    path: '/api/vip-profiles/gallery/4',
  },
  'VipProfileService.addDeviceView': {
    call: (s) => s.VipProfileService.addDeviceView(3, 'fp-0123456789abcdef'),
    method: 'POST',
    path: '/api/vip-profiles/3/device-view',
    body: { fingerprint: 'fp-0123456789abcdef', viewerVipId: null },
  },
  'VipProfileService.checkDeviceLike': {
    call: (s) => s.VipProfileService.checkDeviceLike(3, 'fp-0123456789abcdef'),
    method: 'GET',
    path: '/api/vip-profiles/3/device-like',
    query: { fingerprint: 'fp-0123456789abcdef' },
  },
  'VipProfileService.addDeviceLike': {
    call: (s) => s.VipProfileService.addDeviceLike(3, 'fp-0123456789abcdef', 1),
    method: 'POST',
    path: '/api/vip-profiles/3/device-like',
    body: { fingerprint: 'fp-0123456789abcdef', viewerVipId: 1 },
  },
  'VipProfileService.authenticateForRoom': {
    call: (s) => s.VipProfileService.authenticateForRoom('Damascus Nights', 'Nora', 'nora-vip-1', ''),
    method: 'POST',
    path: '/api/vip-profiles/authenticate-for-room',
    body: { roomName: 'Damascus Nights', vipName: 'Nora', vipPassword: 'nora-vip-1', roomPassword: '' },
  },
  'VipProfileService.checkNameExists': {
    call: (s) => s.VipProfileService.checkNameExists('Nora'),
    method: 'GET',
    path: '/api/vip-profiles/check-name',
    query: { name: 'Nora' },
  },
  'VipProfileService.changePasswordByCode': {
    call: (s) => s.VipProfileService.changePasswordByCode(1, 'VC-0000', 'nora-vip-2'),
    method: 'POST',
    path: '/api/vip-profiles/1/change-password-by-code',
    body: { code: 'VC-0000', newPassword: 'nora-vip-2' },
  },
  'VipProfileService.customerChangePassword': {
    call: (s) => s.VipProfileService.customerChangePassword(1, 'wrong', 'nora-vip-2'),
    method: 'POST',
    path: '/api/vip-profiles/1/customer-change-password',
    body: { currentPassword: 'wrong', newPassword: 'nora-vip-2' },
  },
  'VipProfileService.getPointsBalance': {
    call: (s) => s.VipProfileService.getPointsBalance(1),
    method: 'GET',
    path: '/api/vip-profiles/1/points-balance',
  },

  'UploadService.uploadGalleryImage': {
    call: (s) => s.UploadService.uploadGalleryImage(galleryForm(), '12'),
    method: 'POST',
    path: '/api/upload/gallery/12',
    body: { fields: {}, files: [imageFile('image', 'me.png')] },
    multipart: true,
  },
  'UploadService.uploadChatImage': {
    call: (s) => s.UploadService.uploadChatImage(png(), 'shot.png'),
    method: 'POST',
    path: '/api/upload/chat-image',
    body: { fields: {}, files: [imageFile('image', 'shot.png')] },
    multipart: true,
  },
  'UploadService.uploadChatImage (no file name)': {
    call: (s) => s.UploadService.uploadChatImage(png()),
    method: 'POST',
    path: '/api/upload/chat-image',
    body: { fields: {}, files: [imageFile('image', 'image')] },
    multipart: true,
  },

  'SystemSettingsService.list': { call: (s) => s.SystemSettingsService.list(), method: 'GET', path: '/api/system-settings' },
  'CountryService.getAllCountries': { call: (s) => s.CountryService.getAllCountries(), method: 'GET', path: '/api/countries' },

  'ProfileService.getProfileById': { call: (s) => s.ProfileService.getProfileById(1), method: 'GET', path: '/api/profiles/1' },
  'ProfileService.changePassword': {
    call: (s) => s.ProfileService.changePassword('wrong', 'sara-pass-2'),
    method: 'POST',
    path: '/api/profiles/me/change-password',
    body: { currentPassword: 'wrong', newPassword: 'sara-pass-2' },
  },
  'ProfileService.getMe': { call: (s) => s.ProfileService.getMe(), method: 'GET', path: '/api/profiles/me' },
  'ProfileService.login': {
    call: (s) => s.ProfileService.login('sara@example.com', 'sara-pass-1'),
    method: 'POST',
    path: '/api/profiles/login',
    body: { email: 'sara@example.com', password: 'sara-pass-1' },
  },
  'ProfileService.findByEarningId': {
    call: (s) => s.ProfileService.findByEarningId('KX-77120'),
    method: 'GET',
    path: '/api/profiles/find-by-earning-id/KX-77120',
  },
  'ProfileService.signup': {
    call: (s) =>
      s.ProfileService.signup({ fullName: 'Mays Ali Hasan', phone: '+963944000111', email: 'mays@example.com', password: 'mays-pass', locale: 'ar' }),
    method: 'POST',
    path: '/api/profiles/signup',
    body: { fullName: 'Mays Ali Hasan', phone: '+963944000111', email: 'mays@example.com', password: 'mays-pass', locale: 'ar' },
  },
  'ProfileService.verifyEmailCode': {
    call: (s) => s.ProfileService.verifyEmailCode('mays@example.com', '000000'),
    method: 'POST',
    path: '/api/profiles/verify-email',
    body: { email: 'mays@example.com', code: '000000' },
  },
  'ProfileService.resendVerificationCode': {
    call: (s) => s.ProfileService.resendVerificationCode('mays@example.com', 'en'),
    method: 'POST',
    path: '/api/profiles/resend-code',
    body: { email: 'mays@example.com', locale: 'en' },
  },
  'ProfileService.googleSignIn': {
    call: (s) => s.ProfileService.googleSignIn('email:lina.g@gmail.com', 'http://127.0.0.1:54545/callback'),
    method: 'POST',
    path: '/api/profiles/auth/google/sign-in',
    body: { code: 'email:lina.g@gmail.com', redirectUri: 'http://127.0.0.1:54545/callback' },
  },

  'TicketService.getTicketById': { call: (s) => s.TicketService.getTicketById(101), method: 'GET', path: '/api/tickets/101' },
  'TicketService.getTicketsByUserId': { call: (s) => s.TicketService.getTicketsByUserId(1), method: 'GET', path: '/api/tickets/user/1' },
  'TicketService.createTicket': {
    call: (s) => s.TicketService.createTicket({ username: 'Sara', details: 'General Support', content: 'Help', userId: 1 }),
    method: 'POST',
    path: '/api/tickets',
    body: { username: 'Sara', type: 'General', details: 'General Support', content: 'Help', status: 'Open', userId: 1 },
  },
  'TicketService.addTicketResponse': {
    call: (s) => s.TicketService.addTicketResponse(101, { admin: 'Sara', content: 'Thanks', status: 'Pending', isCustomer: true }),
    method: 'POST',
    path: '/api/tickets/101/responses',
    body: { admin: 'Sara', content: 'Thanks', status: 'Pending', isCustomer: true },
  },
  'TicketService.addTicketResponse (with attachments)': {
    call: (s) =>
      s.TicketService.addTicketResponse(103, { admin: 'Sara', content: 'ID', isCustomer: true, attachments: ['/uploads/tickets/id.png'] }),
    method: 'POST',
    path: '/api/tickets/103/responses',
    body: { admin: 'Sara', content: 'ID', isCustomer: true, attachments: ['/uploads/tickets/id.png'] },
  },
  'TicketService.uploadTicketAttachment': {
    call: (s) => s.TicketService.uploadTicketAttachment(png()),
    method: 'POST',
    path: '/api/upload/ticket-attachment',
    body: { fields: {}, files: [imageFile('image', 'me.png')] },
    multipart: true,
  },
  'TicketService.deleteTicketAttachment': {
    call: (s) => s.TicketService.deleteTicketAttachment('/uploads/tickets/id.png'),
    method: 'DELETE',
    path: '/api/upload/ticket-attachment',
    body: { path: '/uploads/tickets/id.png' },
  },
  'TicketService.replaceTicketAttachment': {
    call: (s) => s.TicketService.replaceTicketAttachment(4, '/uploads/tickets/id.png', png()),
    method: 'POST',
    path: '/api/upload/ticket-attachment/replace',
    body: { fields: { responseId: '4', oldPath: '/uploads/tickets/id.png' }, files: [imageFile('image', 'me.png')] },
    multipart: true,
  },
  'TicketService.replaceTicketAttachment (no id, no path)': {
    call: (s) => s.TicketService.replaceTicketAttachment(null, null, png()),
    method: 'POST',
    path: '/api/upload/ticket-attachment/replace',
    body: { fields: { responseId: '0', oldPath: '' }, files: [imageFile('image', 'me.png')] },
    multipart: true,
  },
  'TicketService.revealResponse': {
    call: (s) => s.TicketService.revealResponse(101, 3),
    method: 'GET',
    path: '/api/tickets/101/responses/3/reveal',
  },

  'ShopService.getActiveServices': { call: (s) => s.ShopService.getActiveServices(), method: 'GET', path: '/api/services/active' },
  'ShopService.purchaseRoom': {
    call: (s) =>
      s.ShopService.purchaseRoom(1, { userId: 1, roomName: 'Sara Lounge', countryId: 1, owner: 'Sara', password: 'pass', phone: '+963944123456' }),
    method: 'POST',
    path: '/api/services/1/purchase-room',
    body: { userId: 1, roomName: 'Sara Lounge', countryId: 1, owner: 'Sara', password: 'pass', phone: '+963944123456' },
  },
  'ShopService.purchaseVipName': {
    call: (s) => s.ShopService.purchaseVipName(3, { userId: 1, vipName: 'Sara VIP', password: 'pass', phone: '+963944123456', locale: 'en' }),
    method: 'POST',
    path: '/api/services/3/purchase-vip-name',
    body: { userId: 1, vipName: 'Sara VIP', password: 'pass', phone: '+963944123456', locale: 'en' },
  },
  'ShopService.listRoomsByCustomer': {
    call: (s) => s.ShopService.listRoomsByCustomer(1, { excludeVip: true }),
    method: 'GET',
    path: '/api/rooms/by-customer/1',
    query: { excludeVip: '1' },
  },
  'ShopService.listRoomsByCustomer (all rooms)': {
    call: (s) => s.ShopService.listRoomsByCustomer(1),
    method: 'GET',
    path: '/api/rooms/by-customer/1',
  },
  'ShopService.purchaseVipBoost': {
    call: (s) => s.ShopService.purchaseVipBoost(4, { userId: 1, roomId: 2, locale: 'ar' }),
    method: 'POST',
    path: '/api/services/4/purchase-vip-boost',
    body: { userId: 1, roomId: 2, locale: 'ar' },
  },
  'ShopService.listBannedVips': {
    call: (s) => s.ShopService.listBannedVips(2),
    method: 'GET',
    path: '/api/vip-profiles/banned-by-customer/2',
  },
  'ShopService.purchaseUnban': {
    call: (s) => s.ShopService.purchaseUnban(5, { userId: 1, vipProfileId: 4, locale: 'ar' }),
    method: 'POST',
    path: '/api/services/5/purchase-unban',
    body: { userId: 1, vipProfileId: 4, locale: 'ar' },
  },
  'ShopService.myPurchases': { call: (s) => s.ShopService.myPurchases(), method: 'GET', path: '/api/services/my-purchases' },
  'ShopService.revealRoomCode': {
    call: (s) => s.ShopService.revealRoomCode(1),
    method: 'POST',
    path: '/api/services/rooms/1/reveal-code',
  },
  'ShopService.revealVipCode': {
    call: (s) => s.ShopService.revealVipCode(1),
    method: 'POST',
    path: '/api/services/vip-profiles/1/reveal-code',
  },
  'ShopService.purchaseRoot': {
    call: (s) => s.ShopService.purchaseRoot(6, { roomId: 2, rootName: 'jl_new', password: 'pass', locale: 'ar' }),
    method: 'POST',
    path: '/api/services/6/purchase-root',
    body: { roomId: 2, rootName: 'jl_new', password: 'pass', locale: 'ar' },
  },

  'TicketTypeService.getAllTicketTypes': { call: (s) => s.TicketTypeService.getAllTicketTypes(), method: 'GET', path: '/api/ticket-types' },
  'WithdrawalService.getConfig': { call: (s) => s.WithdrawalService.getConfig(), method: 'GET', path: '/api/withdrawals/config' },
  'WithdrawalService.create': {
    call: (s) =>
      s.WithdrawalService.create({
        points: 100,
        full_name: 'Sara Haddad',
        country_code: 'SY',
        phone: '+963944123456',
        address: 'Mazzeh, Damascus',
        payment_method: 'paypal',
        paypal_email: 'sara@example.com',
      }),
    method: 'POST',
    path: '/api/withdrawals',
    body: {
      points: 100,
      full_name: 'Sara Haddad',
      country_code: 'SY',
      phone: '+963944123456',
      address: 'Mazzeh, Damascus',
      payment_method: 'paypal',
      paypal_email: 'sara@example.com',
    },
  },
}

describe('service catalogue', () => {
  it('has 13 service objects with 113 methods, every one of them in the table', () => {
    const methods = Object.entries(s).flatMap(([name, object]) => Object.keys(object).map((m) => `${name}.${m}`))
    expect(Object.keys(s)).toHaveLength(13)
    expect(methods).toHaveLength(113)
    const covered = new Set(Object.keys(rows).map((key) => key.split(' (')[0]))
    expect([...covered].sort()).toEqual([...methods].sort())
  })

  it.each(Object.entries(rows))('%s', async (_name, row) => {
    storeCredentials()
    invalidateApiCache()
    const requests = await sent(() => row.call(s))
    expect(requests).toHaveLength(1)
    const [request] = requests
    expect(request.method).toBe(row.method)
    expect(request.rawPath).toBe(row.path)
    expect(request.query).toEqual(row.query ?? {})
    expect(request.body).toEqual(row.body ?? null)
    expect(request.headers.authorization).toBe(row.auth ?? `Bearer ${tokens.customer}`)
    expect(request.headers['x-root-session-token']).toBe(tokens.root)
    expect(request.headers['x-room-auth-token']).toBe(tokens.room)
    if (row.multipart) expect(request.headers['content-type']).toMatch(/^multipart\/form-data; ?boundary=/)
    // The stand-in answers every method on purpose: a success or one of its own refusals, never a crash.
    expect(request.status).toBeLessThan(500)
  })

  it.each(['', '.', '..'])('refuses the path value %j before any request', async (value) => {
    const requests = await sent(async () => {
      await expect(s.RoomService.getRoomById(value)).rejects.toBeInstanceOf(InvalidPathValueError)
      await expect(s.RoomAccountService.deleteAccount(value, 'dn_root')).rejects.toBeInstanceOf(InvalidPathValueError)
      await expect(s.RootService.existsForRoom(value, 'x')).rejects.toBeInstanceOf(InvalidPathValueError)
      await expect(s.TicketService.revealResponse(101, value)).rejects.toBeInstanceOf(InvalidPathValueError)
    })
    expect(requests).toEqual([])
  })

  it.each([
    ['12', '/api/upload/gallery/12'],
    [12, '/api/upload/gallery/12'],
    [' 7 ', '/api/upload/gallery/7'],
    ['0', '/api/upload/gallery'],
    ['abc', '/api/upload/gallery'],
    ['1.5', '/api/upload/gallery'],
    [undefined, '/api/upload/gallery'],
  ])('posts a gallery picture for the id %j to %s', async (vipId, path) => {
    const requests = await sent(() => s.UploadService.uploadGalleryImage(galleryForm(), vipId))
    expect(requests.map((r) => r.rawPath)).toEqual([path])
  })
})
