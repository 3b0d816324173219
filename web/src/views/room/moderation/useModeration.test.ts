// Moderation's operations against a room session store over a scripted socket: what each dialog and item
// sends, what it refuses locally, how answers and the service's events show.
import { afterEach, describe, expect, it, vi } from 'vitest'
import { effectScope, ref, shallowReactive } from 'vue'
import type { Permissions, RoomUser } from '@/realtime'
import { createMemberRowBuilder, type MemberRow } from '../members/memberRows'
import type { RoomFeatures } from '../roomFeatures'
import { createPopups } from '../shell/popups'
import { currentUserFrom } from '../shell/currentUser'
import { floorState, keyT, member, testStore } from '../testing/roomFixtures'
import { isolate } from '@/shell/bidi'
import { createRoomModeration } from './useModeration'

const RIGHTS: Permissions = { kickout: true, blockMachine: true, muteUsers: true, sortMicList: true, clearText: true, broadcast: true }
const OMAR = member('omar', { username: 'Omar', type: 'member' })
const HALA = member('hala', { username: 'Hala', type: 'admin', permissions: RIGHTS })

const scopes: Array<ReturnType<typeof effectScope>> = []
afterEach(() => {
  for (const s of scopes.splice(0)) s.stop()
})

function setup(you: RoomUser = member('me', { username: 'Sara', type: 'admin', permissions: RIGHTS }), others: RoomUser[] = [OMAR, HALA], over = {}) {
  const { store, io } = testStore({ you, users: [you, ...others], over })
  const notify = { success: vi.fn(), error: vi.fn(), warning: vi.fn(), info: vi.fn() }
  const addNotice = vi.fn()
  const playMention = vi.fn()
  const showPublicTab = vi.fn()
  const passwords = {
    changeOwnerPassword: vi.fn(async () => ({ data: { success: true } })),
    changePassword: vi.fn(async () => ({ data: { success: true } })),
  }
  const selectedUser = ref<MemberRow | null>(null)
  const clearSelection = vi.fn(() => {
    selectedUser.value = null
  })
  const features = shallowReactive<RoomFeatures>({ overlays: [] })
  features.chat = { openPrivateChat: vi.fn(), hasPrivateConversation: () => false, showPrivateRejected: vi.fn(), showPublicTab, stopMedia: vi.fn() }
  const scope = effectScope()
  scopes.push(scope)
  const m = scope.run(() =>
    createRoomModeration({
      store,
      socket: io.socket,
      currentUser: ref(currentUserFrom(you)),
      selectedUser,
      clearSelection,
      features,
      popups: createPopups(),
      playMention,
      addNotice,
      notify,
      t: keyT,
      countryName: (code) => `country ${code}`,
      passwords,
    }),
  )!
  const build = createMemberRowBuilder()
  const row = (id: string) =>
    build({
      users: store.users,
      ownId: you.clientId,
      speakerIds: store.micSpeakerIds,
      queueIds: store.micQueueIds,
      mutedIds: new Set(),
      publishers: new Map(),
      typingIds: new Set(),
    }).find((r) => r.id === id)!
  const select = (id: string) => {
    selectedUser.value = row(id)
  }
  /** Everything the client sent but the join. */
  const sent = () => io.sent.filter((s) => s.event !== 'room:join').map((s) => [s.event, s.args[0]])
  return { m, io, store, notify, addNotice, playMention, showPublicTab, passwords, clearSelection, selectedUser, row, select, sent }
}

type Setup = ReturnType<typeof setup>

describe('what each action sends', () => {
  it.each<[string, (s: Setup) => void, string, unknown]>([
    [
      'a mute with private messages unticked, for an hour',
      ({ m, row }) => {
        m.runSubmenuItem('muteUser', row('omar'))
        m.muteCompose.channels.private = false
        m.muteCompose.durationKey = '1h'
        m.submitMuteCompose()
      },
      'chat:mute-user-request',
      { targetClientId: 'omar', channels: { text: true, voice: true, private: false, webcam: true }, durationSec: 3600 },
    ],
    [
      'a ban of both kinds, starting on one day',
      ({ m, row }) => {
        m.runSubmenuItem('banUser', row('omar'))
        m.banCompose.banScope = 'both'
        m.submitBanCompose()
      },
      'chat:ban-user-request',
      { targetClientId: 'omar', banScope: 'both', durationSec: 86400, reason: undefined, rootTier: false },
    ],
    [
      'a warning, trimmed',
      ({ m, row }) => {
        m.runSubmenuItem('sendWarning', row('omar'))
        m.warningCompose.content = '  mind your words  '
        m.submitWarningCompose()
      },
      'chat:warning-send',
      { targetClientId: 'omar', content: 'mind your words' },
    ],
    [
      'a public message, trimmed',
      ({ m }) => {
        m.sendAdminMessage()
        m.publicMessage.text = '  welcome all \n'
        m.sendPublicMessageFromModal()
      },
      'chat:broadcast-request',
      { content: 'welcome all' },
    ],
    [
      'a kick of the selection, once confirmed',
      ({ m, select }) => {
        select('omar')
        m.kickUser()
        m.handleConfirmAction()
      },
      'chat:kick-request',
      { targetClientId: 'omar' },
    ],
    ['clearing the chat, once confirmed', ({ m }) => (m.clearTextForAll(), m.handleConfirmAction()), 'chat:clear-request', {}],
    ['an unmute', ({ m, row }) => m.runSubmenuItem('unmuteUser', row('omar')), 'chat:unmute-user-request', { targetClientId: 'omar' }],
    ['lowering a hand', ({ m, row }) => m.runSubmenuItem('lowerHand', row('omar')), 'voice:admin-lower-hand', { targetClientId: 'omar' }],
    ['every hand but the selected', ({ m, row }) => m.runSubmenuItem('lowerAllHandsButSelected', row('omar')), 'voice:admin-lower-all-but', { exceptClientIds: ['omar'] }],
    ['every hand but mine', ({ m, row }) => m.runSubmenuItem('lowerAllHandsButMe', row('omar')), 'voice:admin-take-floor', {}],
    ['the mic', ({ m, row }) => m.runSubmenuItem('giveMicToSelected', row('omar')), 'voice:admin-give-mic', { targetClientId: 'omar' }],
    ['duplex talk', ({ m, row }) => m.runSubmenuItem('mergeSpeaker', row('omar')), 'voice:admin-merge-speaker', { targetClientId: 'omar' }],
    ['the configured mic time', ({ m, row }) => m.runSubmenuItem('updateMicTime', row('omar')), 'voice:admin-set-time', { fromSettings: true, targetClientId: 'omar' }],
    ['unlimited mic time', ({ m, row }) => m.runSubmenuItem('unlimitedMicTime', row('omar')), 'voice:admin-set-time', { durationSec: 0, targetClientId: 'omar' }],
  ])('%s', (_case, act, event, payload) => {
    const s = setup()
    act(s)
    expect(s.sent()).toEqual([[event, payload]])
  })

  it('only a root sends a root-tier ban, and only when it ticked the box', () => {
    const asAdmin = setup()
    asAdmin.m.runSubmenuItem('banUser', asAdmin.row('omar'))
    asAdmin.m.banCompose.rootTier = true
    asAdmin.m.submitBanCompose()
    const asRoot = setup(member('me', { username: 'dn_root', type: 'root' }))
    asRoot.m.runSubmenuItem('banUser', asRoot.row('omar'))
    asRoot.m.submitBanCompose()
    asRoot.io.answer('chat:ban-user-request', { ok: true })
    asRoot.m.runSubmenuItem('banUser', asRoot.row('hala'))
    asRoot.m.banCompose.rootTier = true
    asRoot.m.submitBanCompose()
    expect(asAdmin.io.payloads('chat:ban-user-request').map((p) => (p as { rootTier: boolean }).rootTier)).toEqual([false])
    expect(asRoot.io.payloads('chat:ban-user-request').map((p) => (p as { rootTier: boolean }).rootTier)).toEqual([false, true])
  })
})

describe('local refusals send nothing', () => {
  it.each<[string, (s: Setup) => void, string]>([
    ['a mute with no channel ticked', ({ m, row }) => {
      m.runSubmenuItem('muteUser', row('omar'))
      Object.assign(m.muteCompose.channels, { text: false, voice: false, private: false, webcam: false })
      m.submitMuteCompose()
    }, 'chat.room.toast.noChannelsSelected'],
    ['a blank warning', ({ m, row }) => (m.runSubmenuItem('sendWarning', row('omar')), (m.warningCompose.content = '   '), m.submitWarningCompose()), 'chat.room.toast.emptyWarning'],
    ['a blank public message', ({ m }) => (m.sendAdminMessage(), (m.publicMessage.text = ' \n '), m.sendPublicMessageFromModal()), 'chat.room.toast.emptyMessage'],
    ['a kick without a selection', ({ m }) => m.kickUser(), 'chat.room.toast.noUserSelected'],
    ['a kick of an equal rank', ({ m, select }) => (select('hala'), m.kickUser()), 'chat.room.adminButtons.rankTooLow'],
    ['user information without a selection', ({ m }) => m.showUserInfo(), 'chat.room.toast.noUserSelected'],
  ])('%s', (_case, act, title) => {
    const s = setup()
    act(s)
    expect(s.sent()).toEqual([])
    expect(s.notify.warning.mock.calls.map((c) => c[0])).toEqual([title])
  })

  it.each<[string, (s: Setup) => void, string]>([
    ['the ban tool', ({ m, select }) => (select('omar'), m.showBanOptions()), 'chat.room.adminButtons.noBanUserPerm'],
    ['clearing the chat', ({ m }) => m.clearTextForAll(), 'chat.room.adminButtons.noClearChatPerm'],
    ['a public message', ({ m }) => m.sendAdminMessage(), 'chat.room.toast.notAllowedPublic'],
    ['the administration dialog', ({ m }) => m.openAdminSettings(), 'chat.room.toast.notAllowedAdmin'],
  ])('%s without the right is not allowed', (_case, act, body) => {
    const s = setup(member('me', { username: 'Sara', type: 'admin', permissions: { kickout: true } }))
    act(s)
    expect(s.notify.warning.mock.calls).toEqual([['chat.room.toast.notAllowed', body]])
    expect([s.m.confirmationModal.show, s.m.banCompose.show, s.m.publicMessage.show, s.m.showAdminSettings.value]).toEqual([false, false, false, false])
  })
})

describe('answers', () => {
  it('a second press while the answer is pending sends nothing; the answer frees the action again', () => {
    const { m, row, io } = setup()
    m.runSubmenuItem('muteUser', row('omar'))
    m.submitMuteCompose()
    m.submitMuteCompose()
    expect(io.events('chat:mute-user-request')).toHaveLength(1)
    io.answer('chat:mute-user-request', { ok: false, error: { code: 'FORBIDDEN', message: 'Nope.' } })
    expect(m.muteCompose.show).toBe(true)
    m.submitMuteCompose()
    expect(io.events('chat:mute-user-request')).toHaveLength(2)
    io.answer('chat:mute-user-request', { ok: true })
    expect(m.muteCompose.show).toBe(false)
  })

  it('an answer lost with the connection does not block the action once the room is back', () => {
    const { m, row, io } = setup()
    const omar = row('omar')
    m.runSubmenuItem('lowerHand', omar)
    io.drop()
    io.serverSends('room:joined', { room: { id: 7 }, you: member('me', { type: 'admin', permissions: RIGHTS }), users: [], voiceFloor: floorState([]) })
    m.runSubmenuItem('lowerHand', omar)
    expect(io.events('voice:admin-lower-hand')).toHaveLength(2)
  })

  it.each<[string, (s: Setup) => void, string, unknown, string, string | undefined]>([
    ['a mute with the service’s message', ({ m, row }) => (m.runSubmenuItem('muteUser', row('omar')), m.submitMuteCompose()), 'chat:mute-user-request', { message: 'Too late.' }, 'error', 'Too late.'],
    ['a mute without one', ({ m, row }) => (m.runSubmenuItem('muteUser', row('omar')), m.submitMuteCompose()), 'chat:mute-user-request', {}, 'error', 'chat.room.toast.muteFailedBody'],
    ['a declined merge is a warning', ({ m, row }) => m.runSubmenuItem('mergeSpeaker', row('omar')), 'voice:admin-merge-speaker', {}, 'warning', 'chat.room.toast.couldNotMergeUser'],
    ['a lowered hand has no fallback text', ({ m, row }) => m.runSubmenuItem('lowerHand', row('omar')), 'voice:admin-lower-hand', {}, 'error', undefined],
    ['a ban names the service’s refusal', ({ m, row }) => (m.runSubmenuItem('banUser', row('omar')), m.submitBanCompose()), 'chat:ban-user-request', { message: 'No.' }, 'error', 'No.'],
  ])('failure: %s', (_case, act, event, error, kind, body) => {
    const s = setup()
    act(s)
    s.io.answer(event, { ok: false, error })
    const calls = (s.notify as Record<string, ReturnType<typeof vi.fn>>)[kind].mock.calls
    expect(calls).toHaveLength(1)
    expect(calls[0][1]).toBe(body)
  })

  it('a kick clears the selection; a warning sent says so; a public message shows the public tab', () => {
    const { m, select, io, clearSelection, notify, showPublicTab, row } = setup()
    select('omar')
    m.kickUser()
    m.handleConfirmAction()
    io.answer('chat:kick-request', { ok: true })
    expect(clearSelection).toHaveBeenCalledTimes(1)

    m.runSubmenuItem('sendWarning', row('omar'))
    m.warningCompose.content = 'stop'
    m.submitWarningCompose()
    io.answer('chat:warning-send', { ok: true })
    expect(notify.success).toHaveBeenCalledWith('chat.room.toast.warningSent', `chat.room.toast.warningSentBody(user=${isolate('Omar')})`)

    m.sendAdminMessage()
    m.publicMessage.text = 'hi'
    m.sendPublicMessageFromModal()
    io.answer('chat:broadcast-request', { ok: true })
    expect([m.publicMessage.show, m.publicMessage.text, showPublicTab.mock.calls.length]).toEqual([false, '', 1])
  })
})

describe('what the service tells staff', () => {
  it('a mute by staff becomes a notice with its channels and length; one without an actor stays silent', () => {
    const { io, addNotice } = setup()
    io.serverSends('chat:user-mutes-updated', {
      clientId: 'omar',
      action: 'mute',
      actorUsername: 'Hala',
      targetUsername: 'Omar',
      channels: { webcam: true, text: true, voice: false, private: false },
      durationSec: 5400,
    })
    io.serverSends('chat:user-mutes-updated', { clientId: 'omar', action: 'unmute', actorUsername: 'Hala', targetUsername: 'Omar', channels: {} })
    io.serverSends('chat:user-mutes-updated', { clientId: 'omar', action: 'expired', actorUsername: null, channels: {} })
    io.serverSends('chat:user-mutes-updated', { action: 'mute', actorUsername: 'Hala' })
    expect(addNotice.mock.calls).toEqual([
      [
        'userMuted',
        { admin: 'Hala', user: 'Omar', channels: ' (chat.room.notify.muteChan.text, chat.room.notify.muteChan.webcam)', duration: 'chat.room.notify.muteDur.hours(n=2)' },
      ],
      ['userUnmuted', { admin: 'Hala', user: 'Omar' }],
    ])
  })

  it.each([
    [{ action: 'give-mic', actorUsername: 'Hala', targetUsername: 'Omar' }, [['micAction', { action: 'give-mic', admin: 'Hala', target: 'Omar' }]]],
    [{ action: 'lower-all-but', actorUsername: 'Hala', targetUsername: null }, [['micAction', { action: 'lower-all-but', admin: 'Hala', target: '' }]]],
    [{ action: 'mic-expired', actorUsername: 'Hala', targetUsername: 'Omar' }, []],
    [{ action: 'give-mic', actorUsername: null, targetUsername: 'Omar' }, []],
    [{ actorUsername: 'Hala' }, []],
  ])('a floor audit %j', (audit, notices) => {
    const { io, addNotice } = setup()
    io.serverSends('voice:floor-audit', audit)
    expect(addNotice.mock.calls).toEqual(notices)
  })

  it('a join request is listed once, leaves at once when decided, and the next one shows', () => {
    const { m, io } = setup()
    const request = (id: string) => ({ requestId: id, username: `u-${id}`, ip: '10.0.0.1', location: 'SY' })
    io.serverSends('room:join-request-new', request('g-1'))
    io.serverSends('room:join-request-new', request('g-1'))
    io.serverSends('room:join-request-new', request('g-2'))
    io.serverSends('room:join-request-new', request('g-3'))
    expect(m.gateRequests.value.map((r) => r.requestId)).toEqual(['g-1', 'g-2', 'g-3'])
    m.approveGateRequest('g-1')
    expect(m.gateRequests.value.map((r) => r.requestId)).toEqual(['g-2', 'g-3'])
    m.rejectGateRequest('g-2')
    io.serverSends('room:join-request-cancelled', { requestId: 'g-3' })
    expect(m.gateRequests.value).toEqual([])
    expect(io.sent.filter((s) => s.event.startsWith('room:join-')).map((s) => [s.event, s.args[0]])).toEqual([
      ['room:join-approve', { requestId: 'g-1' }],
      ['room:join-reject', { requestId: 'g-2' }],
    ])
  })

  it('a member below staff rank is not shown join requests', () => {
    const { m, io } = setup(member('me', { username: 'Sara', type: 'member' }))
    io.serverSends('room:join-request-new', { requestId: 'g-1', username: 'x' })
    expect(m.gateRequests.value).toEqual([])
  })

  it('a warning shows with the mention sound; one without text is ignored', () => {
    const { m, io, playMention } = setup(member('me', { username: 'Sara', type: 'member' }))
    io.serverSends('chat:warning', { actorUsername: '', content: '' })
    expect([m.receivedWarning.show, playMention.mock.calls.length]).toEqual([false, 0])
    io.serverSends('chat:warning', { content: 'Last warning.' })
    expect([m.receivedWarning.show, m.receivedWarning.from, m.receivedWarning.content, playMention.mock.calls.length]).toEqual([
      true,
      'an admin',
      'Last warning.',
      1,
    ])
  })
})

describe('the password change', () => {
  it('the owner gives the room code; an account its current password and own name', async () => {
    const owner = setup(member('me', { username: 'Abu Fares', type: 'owner' }))
    owner.m.openChangePasswordModal()
    Object.assign(owner.m.changePasswordModal, { current: ' DN-7Q4ZKM ', next: 'new-pass', confirm: 'new-pass' })
    await owner.m.submitChangePassword()
    expect(owner.passwords.changeOwnerPassword).toHaveBeenCalledWith(7, 'DN-7Q4ZKM', 'new-pass')
    expect(owner.notify.success).toHaveBeenCalledWith('chat.room.toast.passwordUpdated', 'chat.room.toast.passwordChanged')
    expect(owner.m.changePasswordModal).toMatchObject({ show: false, current: '', next: '', confirm: '' })

    const account = setup(member('me', { username: 'Rami', type: 'member' }))
    account.m.openChangePasswordModal()
    Object.assign(account.m.changePasswordModal, { current: 'rami-1234', next: 'rami-5678', confirm: 'rami-5678' })
    await account.m.submitChangePassword()
    expect(account.passwords.changePassword).toHaveBeenCalledWith(7, 'Rami', 'rami-1234', 'rami-5678')
  })

  it('a refusal stays in the dialog; closing empties every field; a guest is not offered it', async () => {
    const s = setup(member('me', { username: 'Rami', type: 'member' }))
    s.passwords.changePassword.mockRejectedValueOnce({ response: { data: { message: 'Current password is incorrect.' } } })
    s.m.openChangePasswordModal()
    Object.assign(s.m.changePasswordModal, { current: 'wrong', next: 'rami-5678', confirm: 'rami-5678' })
    const first = s.m.submitChangePassword()
    void s.m.submitChangePassword()
    await first
    expect(s.passwords.changePassword).toHaveBeenCalledTimes(1)
    expect(s.m.changePasswordModal).toMatchObject({ show: true, pending: false, error: 'Current password is incorrect.' })
    s.m.closeChangePasswordModal()
    expect(s.m.changePasswordModal).toMatchObject({ current: '', next: '', confirm: '', error: '' })

    const guest = setup(member('me', { username: 'Zed', type: 'guest' }))
    guest.m.openChangePasswordModal()
    expect(guest.m.changePasswordModal.show).toBe(false)
  })
})
