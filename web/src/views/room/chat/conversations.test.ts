import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import { MESSAGE_CAP, type RoomPrivate, type RoomUser } from '@/realtime'
import { snapshot } from '../testing/roomFixtures'
import { member, privateMessage, publicMessage, setupChat } from './testing/chatFixtures'

const omar = member('o1', { username: 'Omar' })
const me = member('me', { username: 'Mona' })

beforeEach(() => vi.useFakeTimers())
afterEach(() => vi.useRealTimers())

describe('the public list and the new-messages banner', () => {
  it('at the end, a message is appended and the area follows it', async () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'one'))
    await nextTick()
    expect(t.publicTexts()).toEqual(['one'])
    expect(t.scroller.scrolls).toBe(1)
    expect(t.scroll.newPublicMessagesCount.value).toBe(0)
  })

  it('reading older lines, messages are counted (notices are not) and the area stays', async () => {
    const t = setupChat()
    t.scrollTo(300)
    t.send('chat:message', publicMessage(omar, 'one'))
    expect(t.scroll.newMessagesBannerText.value).toBe('1 new message')
    t.send('room:user-joined', { user: member('o2', { username: 'Zed' }) })
    t.send('chat:message', publicMessage(omar, 'two'))
    await nextTick()
    expect(t.scroll.newPublicMessagesCount.value).toBe(2)
    expect(t.scroll.showNewMessagesBanner.value).toBe(true)
    expect(t.scroll.newMessagesBannerText.value).toBe('2 new messages')
    expect(t.scroller.scrolls).toBe(0)
  })

  it.each([
    [80, 0],
    [81, 1],
  ])('%i px from the end counts as at the end: %s', (distance, counted) => {
    const t = setupChat()
    t.scrollTo(distance)
    t.send('chat:message', publicMessage(omar))
    expect(t.scroll.newPublicMessagesCount.value).toBe(counted)
  })

  it('arriving at the end, or pressing the banner, clears the count', async () => {
    const t = setupChat()
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    t.scrollTo(40)
    expect(t.scroll.newPublicMessagesCount.value).toBe(0)
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    t.scroll.jumpToLatestPublic()
    await nextTick()
    expect(t.scroll.newPublicMessagesCount.value).toBe(0)
    expect(t.scroller.scrolls).toBe(1)
  })

  it('on a private tab the public list grows without counting; coming back scrolls to the end', async () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: omar.clientId, name: omar.username })
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    expect(t.scroll.newPublicMessagesCount.value).toBe(0)
    t.conversations.switchTab('public')
    await nextTick()
    expect(t.scroll.atEnd.value).toBe(true)
    expect(t.scroller.scrolls).toBeGreaterThan(0)
  })

  it('an own message that carries an image is not shown again when echoed', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(me, 'pic', { image: { url: 'https://x/p.png' } }))
    t.send('chat:message', publicMessage(me, 'text'))
    expect(t.publicTexts()).toEqual(['text'])
    expect(t.conversations.publicMessages.value[0].isOwn).toBe(true)
  })

  it('a message of another member that mentions the user plays the mention sound', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'hey @mona, look'))
    t.send('chat:message', publicMessage(omar, 'hey @monalisa'))
    t.send('chat:message', publicMessage(me, 'I am @Mona'))
    expect(t.sounds.playMention).toHaveBeenCalledTimes(1)
  })

  it('the store’s earlier messages are not shown: the list starts empty', () => {
    const t = setupChat({ over: { recentMessages: [publicMessage(omar, 'old')] } })
    expect(t.store.messages).toHaveLength(1)
    expect(t.conversations.publicMessages.value).toEqual([])
  })
})

describe('how many lines the page holds', () => {
  it('the public list, the held lines and a conversation keep the newest lines the store keeps', () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    for (let i = 0; i < MESSAGE_CAP + 5; i++) {
      t.send('chat:message', publicMessage(omar, `p${i}`))
      t.send('chat:dm-message', privateMessage(omar, 'me', `d${i}`))
    }
    const texts = (lines: readonly { content: string }[]) => lines.map((l) => l.content)
    const newest = (prefix: string) => Array.from({ length: MESSAGE_CAP }, (_, i) => `${prefix}${i + 5}`)
    expect(texts(t.conversations.publicMessages.value)).toEqual(newest('p'))
    expect(texts(t.conversations.getPrivateChatMessages('o1'))).toEqual(newest('d'))
    t.menus.toggleTextPauseFromMenu()
    for (let i = 0; i < MESSAGE_CAP + 5; i++) t.send('chat:message', publicMessage(omar, `h${i}`))
    expect(t.conversations.pausedEntries.value).toHaveLength(MESSAGE_CAP)
  })

  it('a member first seen in a rejoin answer is named when it leaves', () => {
    const t = setupChat()
    const zara = member('z9', { username: 'Zara' })
    t.send('conn:rejoined', { users: [...t.store.users, zara], recentMessages: [] })
    t.send('room:user-left', { clientId: 'z9' })
    expect(t.publicTexts()).toEqual(['Zara left the room'])
  })
})

describe('pausing the text', () => {
  it('holds other members’ lines and notices, drops kicks and bans, shows own lines; resuming appends in order', async () => {
    const t = setupChat()
    t.menus.toggleTextPauseFromMenu()
    t.send('room:user-joined', { user: member('o2', { username: 'Zed' }) })
    t.send('chat:message', publicMessage(omar, 'held'))
    t.send('chat:kicked', { targetClientId: 'o9', targetUsername: 'Kim', actorUsername: 'Boss' })
    t.send('chat:user-banned', { targetClientId: 'o8', targetUsername: 'Ben', actorUsername: 'Boss' })
    t.send('chat:message', publicMessage(me, 'mine'))
    expect(t.publicTexts()).toEqual(['mine'])
    t.menus.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual(['mine', 'Zed joined the room', 'held'])
    expect(t.conversations.isTextPaused.value).toBe(false)
    await nextTick()
    expect(t.scroller.scrolls).toBeGreaterThan(0)
  })

  it('a clear while paused only holds the clear notice', () => {
    const t = setupChat({ over: { design: { welcome: 'Hi %NAME%' } as never } })
    t.send('chat:message', publicMessage(omar, 'before'))
    t.menus.toggleTextPauseFromMenu()
    t.send('chat:cleared', { actorUsername: '' })
    expect(t.publicTexts()).toEqual(['before'])
    expect(t.conversations.welcomeMessageHidden.value).toBe(false)
    t.menus.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual(['before', 'an admin cleared the chat'])
  })

  it('a clear empties the list, hides the welcome line for good and says who cleared', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'before'))
    t.send('chat:cleared', { actorUsername: 'Boss' })
    expect(t.publicTexts()).toEqual(['Boss cleared the chat'])
    expect(t.conversations.welcomeMessageHidden.value).toBe(true)
  })

  it('clearing only for me empties the list and the held lines', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'shown'))
    t.menus.toggleTextPauseFromMenu()
    t.send('chat:message', publicMessage(omar, 'held'))
    t.menus.clearMessagesOnlyMe()
    t.menus.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual([])
  })
})

describe('private conversations', () => {
  it('a message from a member without a conversation opens one, unread, with the private-message sound', () => {
    const t = setupChat()
    t.send('chat:dm-message', privateMessage(omar, 'me', 'psst'))
    expect(t.conversations.privateChats.value).toEqual([expect.objectContaining({ userId: 'o1', username: 'Omar', hasUnread: true })])
    expect(t.conversations.getPrivateChatMessages('o1').map((e) => e.content)).toEqual(['psst'])
    expect(t.sounds.playDm).toHaveBeenCalledTimes(1)
    expect(t.conversations.activeTab.value).toBe('public')
    t.conversations.switchTab('o1')
    expect(t.conversations.privateChats.value[0].hasUnread).toBe(false)
  })

  it('in the open conversation a message is read at once and followed', async () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    await nextTick()
    const before = t.scroller.scrolls
    t.send('chat:dm-message', privateMessage(omar, 'me'))
    await nextTick()
    expect(t.conversations.privateChats.value[0].hasUnread).toBe(false)
    expect(t.sounds.playDm).not.toHaveBeenCalled()
    expect(t.scroller.scrolls).toBe(before + 1)
  })

  it('an own echo goes to the recipient’s conversation under its remembered name; an own image is not shown twice', () => {
    const t = setupChat()
    t.send('chat:dm-message', privateMessage(me, 'o1', 'hi Omar'))
    t.send('chat:dm-message', privateMessage(me, 'o1', '', { image: { url: 'https://x/p.png' } }))
    t.send('chat:dm-message', privateMessage(me, 'stranger', 'hello?'))
    expect(t.conversations.privateChats.value.map((c) => [c.userId, c.username, c.hasUnread])).toEqual([
      ['o1', 'Omar', false],
      ['stranger', 'User', false],
    ])
    expect(t.conversations.getPrivateChatMessages('o1').map((e) => e.content)).toEqual(['hi Omar'])
    expect(t.sounds.playDm).not.toHaveBeenCalled()
  })

  it('a departure adds an exit line to the conversation and marks its member gone until it returns', () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    t.send('room:user-left', { clientId: 'o1' })
    expect(t.publicTexts()).toEqual(['Omar left the room'])
    const lines = t.conversations.getPrivateChatMessages('o1')
    const exit = lines[lines.length - 1]
    expect([String(exit.id).startsWith('sys-exit-'), exit.type, exit.content]).toEqual([true, 'exit', 'Omar left the room'])
    expect(t.conversations.isPrivateRecipientGone.value).toBe(true)
    expect(t.sounds.playRoomLeave).toHaveBeenCalledTimes(1)
    t.send('room:user-joined', { user: omar })
    expect(t.conversations.isPrivateRecipientGone.value).toBe(false)
  })

  it('a member who left unnoticed is named by the store, else "Someone"', () => {
    const t = setupChat()
    t.send('room:user-left', { clientId: 'nobody' })
    expect(t.publicTexts()).toEqual(['Someone left the room'])
  })

  it('closing the open conversation returns to the public tab', () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    t.conversations.closePrivateChat('o1')
    expect(t.conversations.activeTab.value).toBe('public')
    expect(t.conversations.privateChats.value).toEqual([])
    expect(t.conversations.getPrivateChatMessages('o1')).toEqual([])
  })

  const rule = (whoCanDm: RoomPrivate['whoCanDm']) => ({ private: { whoCanDm } })
  it.each([
    ['all', 'guest', null],
    ['membersAdmins', 'guest', 'Guests cannot start private chats here.'],
    ['membersAdmins', 'member', null],
    ['membersAdmins', 'registered', null],
    ['admins', 'member', 'Only admins can start private chats here.'],
    ['admins', 'admin', null],
    ['disabled', 'owner', 'Private chats are disabled in this room.'],
    ['nonsense', 'guest', null],
  ])('who can start a conversation: %s, as %s', (whoCanDm, type, refusal) => {
    const you: RoomUser = member('me', { username: 'Mona', type })
    const t = setupChat({ you, over: rule(whoCanDm as RoomPrivate['whoCanDm']) })
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    if (refusal) {
      expect(t.notify.warning).toHaveBeenCalledWith('Private chat unavailable', refusal)
      expect(t.conversations.privateChats.value).toEqual([])
      expect(t.conversations.activeTab.value).toBe('public')
    } else {
      expect(t.notify.warning).not.toHaveBeenCalled()
      expect(t.conversations.activeTab.value).toBe('o1')
    }
  })

  it('a refused guest can still use a conversation that another member started', () => {
    const t = setupChat({ over: rule('membersAdmins') })
    t.send('chat:dm-message', privateMessage(omar, 'me'))
    t.conversations.openPrivateChat({ id: 'o1', name: 'Omar' })
    expect(t.notify.warning).not.toHaveBeenCalled()
    expect(t.conversations.activeTab.value).toBe('o1')
  })

  it('nothing opens for the own member', () => {
    const t = setupChat()
    t.conversations.openPrivateChat({ id: 'me', name: 'Mona' })
    expect(t.conversations.privateChats.value).toEqual([])
  })

  it('a refusal by the member opens its dialog; other failures say nothing', () => {
    const t = setupChat()
    t.send('chat:dm-failed', { code: 'DM_RECIPIENT_GONE', targetUsername: 'Omar' })
    expect(t.conversations.dmRejectedModal.show).toBe(false)
    t.send('chat:dm-failed', { code: 'DM_REJECTED_BY_USER' })
    expect([t.conversations.dmRejectedModal.show, t.conversations.dmRejectedModal.targetName]).toEqual([true, 'this user'])
  })
})

describe('messages sent while the connection was away', () => {
  it('a rejoin adds those this page has not had, in order and once; the first snapshot’s stay unshown', () => {
    const old = publicMessage(omar, 'old')
    const t = setupChat({ over: { recentMessages: [old] } })
    const seen = publicMessage(omar, 'seen')
    t.send('chat:message', seen)
    t.io.drop()
    const missed = [publicMessage(omar, 'missed 1'), publicMessage(me, 'missed 2'), { ...publicMessage(omar, 'no id'), id: undefined }]
    t.send('conn:rejoined', { users: t.store.users, recentMessages: [old, seen, ...missed] })
    t.send('conn:rejoined', { users: t.store.users, recentMessages: [old, seen, ...missed] })
    expect(t.publicTexts()).toEqual(['seen', 'missed 1', 'missed 2'])
  })

  it('a fresh join after a refused rejoin adds them too; a line cleared before does not come back', () => {
    const t = setupChat()
    const cleared = publicMessage(omar, 'cleared')
    t.send('chat:message', cleared)
    t.menus.clearMessagesOnlyMe()
    t.io.drop()
    t.send('conn:rejoin-failed')
    t.send('room:joined', snapshot(t.store.you!, t.store.users, { recentMessages: [cleared, publicMessage(omar, 'while away')] }))
    expect(t.publicTexts()).toEqual(['while away'])
  })
})
