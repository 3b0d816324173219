import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { computed, effectScope, ref, shallowReactive } from 'vue'
import type { RoomUser } from '@/realtime'
import { currentUserFrom } from '../shell/currentUser'
import { createPopups } from '../shell/popups'
import type { RoomFeatures } from '../roomFeatures'
import { keyT, member, testStore } from '../testing/roomFixtures'
import type { MicState } from './memberRows'
import { createMemberList } from './useMemberList'

function setup({
  you = member('me'),
  others = [member('other', { username: 'Omar' })],
  micState = 'none' as MicState,
  pausedCalls = null as string | null,
} = {}) {
  const { store, io } = testStore({ you, users: [you, ...others] })
  const features = shallowReactive<RoomFeatures>({ overlays: [] })
  const warn = vi.fn()
  const list = effectScope().run(() =>
    createMemberList({
      store,
      currentUser: computed(() => currentUserFrom(you)),
      isCurrentUserVip: ref(false),
      myMicState: ref(micState),
      popups: createPopups(),
      features,
      callPause: () => ({ paused: pausedCalls !== null, message: pausedCalls || null }),
      warn,
      t: keyT,
    }),
  )!
  const row = (id: string) => list.liveUsers.value.find((r) => r.id === id)!
  const rightClick = (id: string, y = 100) =>
    list.handleUserRightClick(new MouseEvent('contextmenu', { clientX: 5, clientY: y }), row(id))
  return { store, io, list, features, warn, row, rightClick }
}

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('right click', () => {
  it.each([
    ['a guest on the own row', member('me'), 'me', false, []],
    ['a member on the own row', member('me', { type: 'member' }), 'me', false, []],
    ['a guest on another row', member('me'), 'other', true, ['ignore']],
    ['an admin on the own row (no moderation present)', member('me', { type: 'admin' }), 'me', true, []],
  ])('%s', (_case, you: RoomUser, id, opens, items) => {
    const t = setup({ you })
    t.rightClick(id)
    expect(t.list.showUserMenu.value).toBe(opens)
    if (opens) {
      expect(t.list.selectedUser.value?.id).toBe(id)
      expect(t.list.menuItems.value).toEqual(items)
    }
  })

  it('a right click 300 px above the bottom opens upward', () => {
    const t = setup()
    t.rightClick('other', window.innerHeight - 300)
    expect(t.list.userMenuOpensUpward.value).toBe(true)
  })
})

describe('menu items', () => {
  it('ignore and unignore follow the ignore list the service sends', () => {
    const t = setup()
    t.rightClick('other')
    t.list.toggleIgnoreMenuTarget()
    expect(t.io.payloads('chat:ignore-toggle')).toEqual([{ targetClientId: 'other', ignored: true }])
    expect(t.list.showUserMenu.value).toBe(false)
    t.io.serverSends('chat:ignore-list', { ignored: ['other'] })
    t.rightClick('other')
    expect(t.list.isMenuTargetIgnored.value).toBe(true)
    t.list.toggleIgnoreMenuTarget()
    expect(t.io.payloads('chat:ignore-toggle')[1]).toEqual({ targetClientId: 'other', ignored: false })
  })

  it('mention appends to the composer text and focuses it', async () => {
    const t = setup()
    let text = 'hello   '
    const focus = vi.fn()
    t.features.composer = { text: () => text, setText: (v) => (text = v), focus, stopTyping: vi.fn(), stopRecording: vi.fn() }
    t.rightClick('other')
    expect(t.list.menuItems.value).toContain('mention')
    t.list.mentionMenuTarget()
    await vi.runAllTimersAsync()
    expect(text).toBe('hello @Omar ')
    expect(focus).toHaveBeenCalled()
  })

  it('the admin submenu closes 220 ms after the pointer leaves, unless it comes back', async () => {
    const t = setup()
    t.list.openAdminSubmenu()
    t.list.scheduleCloseAdminSubmenu()
    await vi.advanceTimersByTimeAsync(200)
    t.list.cancelCloseAdminSubmenu()
    await vi.advanceTimersByTimeAsync(500)
    expect(t.list.showAdminSubmenu.value).toBe(true)
    t.list.scheduleCloseAdminSubmenu()
    await vi.advanceTimersByTimeAsync(220)
    expect(t.list.showAdminSubmenu.value).toBe(false)
  })
})

describe('placing a call from the member menu or the staff tool bar', () => {
  type Setup = ReturnType<typeof setup>
  function withCalls(t: Setup, { inCall = false, reply = { ok: true, callId: 'c1' } as object, moderation = true } = {}) {
    const requestCall = vi.fn().mockResolvedValue(reply)
    const confirm = vi.fn()
    t.features.calls = { isCallActive: () => false, isInCall: () => inCall, requestCall, setCallSoundPrefs: vi.fn(), leaveRoom: vi.fn() }
    if (moderation) t.features.moderation = { confirm, openChangePassword: vi.fn(), clearTextForAll: vi.fn() }
    return { requestCall, confirm }
  }
  const fromMenu = (t: Setup) => {
    t.rightClick('other')
    t.list.callMenuTarget()
  }
  const fromToolBar = (id: string | null) => (t: Setup) => {
    if (id) t.list.handleUserClick(new MouseEvent('click'), t.row(id))
    t.list.initiateCallToUser()
  }

  it.each([
    ['the menu during a call', fromMenu, { inCall: true }, null, ['chat.room.toast.alreadyInCall', 'chat.room.toast.endCurrentCall']],
    ['the tool bar during a call, before asking for a selection', fromToolBar(null), { inCall: true }, null, ['chat.room.toast.alreadyInCall', 'chat.room.toast.endCurrentCall']],
    ['the tool bar with nobody selected', fromToolBar(null), {}, null, ['chat.room.toast.selectUser', 'chat.room.toast.selectUserBody']],
    ['the tool bar on the own row', fromToolBar('me'), {}, null, ['chat.room.toast.invalidTarget', 'chat.room.toast.cannotCallSelf']],
    ['the menu while calls are paused', fromMenu, {}, 'Calls are off tonight.', ['chat.room.toast.callFailed', 'Calls are off tonight.']],
    ['the tool bar while calls are paused without a text', fromToolBar('other'), {}, '', ['chat.room.toast.callFailed', 'systemPause.defaultMessages.voice_call']],
  ])('%s refuses with a warning and asks the engine nothing', (_case, place, calls, pausedCalls, warning) => {
    const t = setup({ pausedCalls })
    const { requestCall } = withCalls(t, calls)
    place(t)
    expect(requestCall).not.toHaveBeenCalled()
    expect(t.warn.mock.calls).toEqual([warning])
  })

  it.each([
    ['the menu', fromMenu],
    ['the tool bar', fromToolBar('other')],
  ])('%s calls a member who is not speaking at once, moderation or not; a refusal shows the engine’s text', async (_case, place) => {
    const t = setup()
    const { requestCall, confirm } = withCalls(t, {
      reply: { ok: false, code: 'CALL_TARGET_DND', message: 'This user is not accepting calls.' },
      moderation: false,
    })
    t.rightClick('other')
    expect(t.list.menuItems.value).toContain('voiceCall')
    t.list.closeUserMenu()
    t.list.clearSelection()
    place(t)
    expect([requestCall.mock.calls, confirm.mock.calls]).toEqual([[['other', 'Omar']], []])
    await vi.runAllTimersAsync()
    expect(t.warn).toHaveBeenCalledWith('chat.room.toast.callFailed', 'This user is not accepting calls.')
  })

  it('calling from the mic asks first, then releases the mic and places the call', async () => {
    const t = setup({ micState: 'speaker' })
    const { requestCall, confirm } = withCalls(t, { reply: { ok: false, code: 'CALL_TARGET_BUSY' } })
    fromMenu(t)
    expect(requestCall).not.toHaveBeenCalled()
    expect(confirm.mock.calls[0][0]).toMatchObject({ title: 'chat.room.toast.onTheMic', actionType: 'warning' })
    confirm.mock.calls[0][0].onConfirm()
    expect(t.io.events('voice:release-mic')).toEqual(['voice:release-mic'])
    expect(requestCall).toHaveBeenCalledWith('other', 'Omar')
    await vi.runAllTimersAsync()
    expect(t.warn).toHaveBeenCalledWith('chat.room.toast.callFailed', 'chat.room.toast.callFailedBody')
  })

  it('without a confirmation dialog a speaker keeps the floor and no call is placed', () => {
    const t = setup({ micState: 'speaker' })
    const { requestCall } = withCalls(t, { moderation: false })
    fromToolBar('other')(t)
    expect([requestCall.mock.calls.length, t.io.events('voice:release-mic')]).toEqual([0, []])
  })
})

describe('double click', () => {
  const chat = () => ({
    openPrivateChat: vi.fn(),
    hasPrivateConversation: () => false,
    showPrivateRejected: vi.fn(),
    showPublicTab: vi.fn(),
    stopMedia: vi.fn(),
  })

  it.each([
    ['the own row does nothing', member('me'), 'me', null, false],
    ['a user muted from private messages is warned', member('me', { mutes: { private: true } }), 'other', 'chat.room.toast.privateBlocked', false],
    ['another member opens the conversation', member('me'), 'other', null, true],
  ])('%s', (_case, you, id, warning, opened) => {
    const t = setup({ you, others: [member('other', { rejectPrivate: true })] })
    t.features.chat = chat()
    t.list.handleUserDoubleClick(t.row(id))
    expect(t.warn.mock.calls[0]?.[0] ?? null).toBe(warning)
    expect(t.features.chat.openPrivateChat).toHaveBeenCalledTimes(opened ? 1 : 0)
  })

  it('the menu item honours a refusal of private messages; the double click does not', () => {
    const t = setup({ others: [member('other', { rejectPrivate: true })] })
    t.features.chat = chat()
    t.rightClick('other')
    t.list.openPrivateChatFromMenu()
    expect(t.features.chat.showPrivateRejected).toHaveBeenCalledWith('OTHER')
    expect(t.features.chat.openPrivateChat).not.toHaveBeenCalled()
  })
})

describe('message mode', () => {
  it('opens the menu for the member of a chat line and forgets the line when it closes', () => {
    const t = setup()
    const line = { messageId: 'm-1' }
    expect(t.list.openUserMenuForMessage(new MouseEvent('click', { clientX: 5, clientY: 50 }), 'other', line)).toBe(true)
    expect([t.list.showUserMenu.value, t.list.selectedUser.value?.id, t.list.messageTarget.value]).toEqual([true, 'other', line])
    t.list.closeUserMenu()
    expect(t.list.messageTarget.value).toBeNull()
    expect(t.list.openUserMenuForMessage(new MouseEvent('click'), 'gone', line)).toBe(false)
  })
})
