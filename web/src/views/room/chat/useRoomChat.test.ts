import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick } from 'vue'
import type { RoomPrivate, RoomUser } from '@/realtime'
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
    expect(t.chat.newPublicMessagesCount.value).toBe(0)
  })

  it('reading older lines, messages are counted (notices are not) and the area stays', async () => {
    const t = setupChat()
    t.scrollTo(300)
    t.send('chat:message', publicMessage(omar, 'one'))
    expect(t.chat.newMessagesBannerText.value).toBe('1 new message')
    t.send('room:user-joined', { user: member('o2', { username: 'Zed' }) })
    t.send('chat:message', publicMessage(omar, 'two'))
    await nextTick()
    expect(t.chat.newPublicMessagesCount.value).toBe(2)
    expect(t.chat.showNewMessagesBanner.value).toBe(true)
    expect(t.chat.newMessagesBannerText.value).toBe('2 new messages')
    expect(t.scroller.scrolls).toBe(0)
  })

  it.each([
    [80, 0],
    [81, 1],
  ])('%i px from the end counts as at the end: %s', (distance, counted) => {
    const t = setupChat()
    t.scrollTo(distance)
    t.send('chat:message', publicMessage(omar))
    expect(t.chat.newPublicMessagesCount.value).toBe(counted)
  })

  it('arriving at the end, or pressing the banner, clears the count', async () => {
    const t = setupChat()
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    t.scrollTo(40)
    expect(t.chat.newPublicMessagesCount.value).toBe(0)
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    t.chat.jumpToLatestPublic()
    await nextTick()
    expect(t.chat.newPublicMessagesCount.value).toBe(0)
    expect(t.scroller.scrolls).toBe(1)
  })

  it('on a private tab the public list grows without counting; coming back scrolls to the end', async () => {
    const t = setupChat()
    t.chat.openPrivateChat({ id: omar.clientId, name: omar.username })
    t.scrollTo(500)
    t.send('chat:message', publicMessage(omar))
    expect(t.chat.newPublicMessagesCount.value).toBe(0)
    t.chat.switchTab('public')
    await nextTick()
    expect(t.chat.atEnd.value).toBe(true)
    expect(t.scroller.scrolls).toBeGreaterThan(0)
  })

  it('an own message that carries an image is not shown again when echoed', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(me, 'pic', { image: { url: 'https://x/p.png' } }))
    t.send('chat:message', publicMessage(me, 'text'))
    expect(t.publicTexts()).toEqual(['text'])
    expect(t.chat.publicMessages.value[0].isOwn).toBe(true)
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
    expect(t.chat.publicMessages.value).toEqual([])
  })
})

describe('pausing the text', () => {
  it('holds other members’ lines and notices, drops kicks and bans, shows own lines; resuming appends in order', async () => {
    const t = setupChat()
    t.chat.toggleTextPauseFromMenu()
    t.send('room:user-joined', { user: member('o2', { username: 'Zed' }) })
    t.send('chat:message', publicMessage(omar, 'held'))
    t.send('chat:kicked', { targetClientId: 'o9', targetUsername: 'Kim', actorUsername: 'Boss' })
    t.send('chat:user-banned', { targetClientId: 'o8', targetUsername: 'Ben', actorUsername: 'Boss' })
    t.send('chat:message', publicMessage(me, 'mine'))
    expect(t.publicTexts()).toEqual(['mine'])
    t.chat.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual(['mine', 'Zed joined the room', 'held'])
    expect(t.chat.isTextPaused.value).toBe(false)
    await nextTick()
    expect(t.scroller.scrolls).toBeGreaterThan(0)
  })

  it('a clear while paused only holds the clear notice', () => {
    const t = setupChat({ over: { design: { welcome: 'Hi %NAME%' } as never } })
    t.send('chat:message', publicMessage(omar, 'before'))
    t.chat.toggleTextPauseFromMenu()
    t.send('chat:cleared', { actorUsername: '' })
    expect(t.publicTexts()).toEqual(['before'])
    expect(t.chat.welcomeMessageHidden.value).toBe(false)
    t.chat.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual(['before', 'an admin cleared the chat'])
  })

  it('a clear empties the list, hides the welcome line for good and says who cleared', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'before'))
    t.send('chat:cleared', { actorUsername: 'Boss' })
    expect(t.publicTexts()).toEqual(['Boss cleared the chat'])
    expect(t.chat.welcomeMessageHidden.value).toBe(true)
  })

  it('clearing only for me empties the list and the held lines', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'shown'))
    t.chat.toggleTextPauseFromMenu()
    t.send('chat:message', publicMessage(omar, 'held'))
    t.chat.clearMessagesOnlyMe()
    t.chat.toggleTextPauseFromMenu()
    expect(t.publicTexts()).toEqual([])
  })
})

describe('private conversations', () => {
  it('a message from a member without a conversation opens one, unread, with the private-message sound', () => {
    const t = setupChat()
    t.send('chat:dm-message', privateMessage(omar, 'me', 'psst'))
    expect(t.chat.privateChats.value).toEqual([expect.objectContaining({ userId: 'o1', username: 'Omar', hasUnread: true })])
    expect(t.chat.getPrivateChatMessages('o1').map((e) => e.content)).toEqual(['psst'])
    expect(t.sounds.playDm).toHaveBeenCalledTimes(1)
    expect(t.chat.activeTab.value).toBe('public')
    t.chat.switchTab('o1')
    expect(t.chat.privateChats.value[0].hasUnread).toBe(false)
  })

  it('in the open conversation a message is read at once and followed', async () => {
    const t = setupChat()
    t.chat.openPrivateChat({ id: 'o1', name: 'Omar' })
    await nextTick()
    const before = t.scroller.scrolls
    t.send('chat:dm-message', privateMessage(omar, 'me'))
    await nextTick()
    expect(t.chat.privateChats.value[0].hasUnread).toBe(false)
    expect(t.sounds.playDm).not.toHaveBeenCalled()
    expect(t.scroller.scrolls).toBe(before + 1)
  })

  it('an own echo goes to the recipient’s conversation under its remembered name; an own image is not shown twice', () => {
    const t = setupChat()
    t.send('chat:dm-message', privateMessage(me, 'o1', 'hi Omar'))
    t.send('chat:dm-message', privateMessage(me, 'o1', '', { image: { url: 'https://x/p.png' } }))
    t.send('chat:dm-message', privateMessage(me, 'stranger', 'hello?'))
    expect(t.chat.privateChats.value.map((c) => [c.userId, c.username, c.hasUnread])).toEqual([
      ['o1', 'Omar', false],
      ['stranger', 'User', false],
    ])
    expect(t.chat.getPrivateChatMessages('o1').map((e) => e.content)).toEqual(['hi Omar'])
    expect(t.sounds.playDm).not.toHaveBeenCalled()
  })

  it('a departure adds an exit line to the conversation and marks its member gone until it returns', () => {
    const t = setupChat()
    t.chat.openPrivateChat({ id: 'o1', name: 'Omar' })
    t.send('room:user-left', { clientId: 'o1' })
    expect(t.publicTexts()).toEqual(['Omar left the room'])
    const lines = t.chat.getPrivateChatMessages('o1')
    const exit = lines[lines.length - 1]
    expect([String(exit.id).startsWith('sys-exit-'), exit.type, exit.content]).toEqual([true, 'exit', 'Omar left the room'])
    expect(t.chat.isPrivateRecipientGone.value).toBe(true)
    expect(t.sounds.playRoomLeave).toHaveBeenCalledTimes(1)
    t.send('room:user-joined', { user: omar })
    expect(t.chat.isPrivateRecipientGone.value).toBe(false)
  })

  it('a member who left unnoticed is named by the store, else "Someone"', () => {
    const t = setupChat()
    t.send('room:user-left', { clientId: 'nobody' })
    expect(t.publicTexts()).toEqual(['Someone left the room'])
  })

  it('closing the open conversation returns to the public tab', () => {
    const t = setupChat()
    t.chat.openPrivateChat({ id: 'o1', name: 'Omar' })
    t.chat.closePrivateChat('o1')
    expect(t.chat.activeTab.value).toBe('public')
    expect(t.chat.privateChats.value).toEqual([])
    expect(t.chat.getPrivateChatMessages('o1')).toEqual([])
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
    t.chat.openPrivateChat({ id: 'o1', name: 'Omar' })
    if (refusal) {
      expect(t.notify.warning).toHaveBeenCalledWith('Private chat unavailable', refusal)
      expect(t.chat.privateChats.value).toEqual([])
      expect(t.chat.activeTab.value).toBe('public')
    } else {
      expect(t.notify.warning).not.toHaveBeenCalled()
      expect(t.chat.activeTab.value).toBe('o1')
    }
  })

  it('a refused guest can still use a conversation that another member started', () => {
    const t = setupChat({ over: rule('membersAdmins') })
    t.send('chat:dm-message', privateMessage(omar, 'me'))
    t.chat.openPrivateChat({ id: 'o1', name: 'Omar' })
    expect(t.notify.warning).not.toHaveBeenCalled()
    expect(t.chat.activeTab.value).toBe('o1')
  })

  it('nothing opens for the own member', () => {
    const t = setupChat()
    t.chat.openPrivateChat({ id: 'me', name: 'Mona' })
    expect(t.chat.privateChats.value).toEqual([])
  })

  it('a refusal by the member opens its dialog; other failures say nothing', () => {
    const t = setupChat()
    t.send('chat:dm-failed', { code: 'DM_RECIPIENT_GONE', targetUsername: 'Omar' })
    expect(t.chat.dmRejectedModal.show).toBe(false)
    t.send('chat:dm-failed', { code: 'DM_REJECTED_BY_USER' })
    expect([t.chat.dmRejectedModal.show, t.chat.dmRejectedModal.targetName]).toEqual([true, 'this user'])
  })
})

describe('notices from the room', () => {
  it.each([
    ['the actor itself', member('me', { type: 'admin' }), 'me', true],
    ['an admin', member('me', { type: 'admin' }), 'x', false],
    ['a super admin', member('me', { type: 'superadmin' }), 'x', true],
    ['the owner', member('me', { type: 'owner' }), 'x', true],
    ['a guest', member('me'), 'x', false],
  ])('an account action is shown to %s: %s', (_case, you, actorClientId, shown) => {
    const t = setupChat({ you })
    t.send('chat:account-action', { actorClientId, actorUsername: 'Boss', username: 'Nia', action: 'added' })
    expect(t.publicTexts()).toEqual(shown ? ['Boss added the account Nia'] : [])
  })

  it.each([
    ['admin', 'Boss', true],
    ['root', 'Boss', true],
    ['member', 'Boss', false],
    ['admin', '', false],
  ])('room settings changed by "%s" seen as %s: %s', (type, actor, shown) => {
    const t = setupChat({ you: member('me', { type }) })
    t.send('room:design-updated', { design: null, actorUsername: actor })
    t.send('room:logs-cleared', { actorUsername: actor })
    t.send('room:reports-cleared', { actorUsername: actor })
    expect(t.publicTexts()).toEqual(
      shown ? ['Boss changed the room settings', 'Boss cleared the login logs', 'Boss cleared the reports'] : [],
    )
  })

  it('a rank change of the user is told in a notice, a deleted account as a warning; others’ are not', () => {
    const t = setupChat()
    t.send('chat:user-rank-updated', { targetClientId: 'o1', newType: 'admin', action: 'updated', actorUsername: 'Boss' })
    t.send('chat:user-rank-updated', { targetClientId: 'me', newType: 'superadmin', action: 'updated', actorUsername: 'Boss' })
    t.send('chat:user-rank-updated', { targetClientId: 'me', newType: 'guest', action: 'deleted' })
    expect(t.notify.info.mock.calls).toEqual([['Account updated', 'Boss changed your rank to Super Admin.']])
    expect(t.notify.warning.mock.calls).toEqual([['Account deleted', 'an admin deleted your account.']])
  })

  it('kicks and bans of others become notices; the user’s own are left to the room window', () => {
    const t = setupChat()
    t.send('chat:kicked', { targetClientId: 'o1', targetUsername: 'Omar', actorUsername: '' })
    t.send('chat:user-banned', { targetClientId: 'me', targetUsername: 'Mona', actorUsername: 'Boss' })
    expect(t.publicTexts()).toEqual(['Omar was kicked by an admin'])
  })

  it('a VIP of the bold kind joins with the banner and the join sound', () => {
    const t = setupChat()
    t.send('room:user-joined', { user: member('v1', { username: 'Star', vip: { id: 3, typeWeight: 'bold' } }) })
    const line = t.chat.publicMessages.value[0]
    expect([line.type, line.content]).toEqual(['vipJoin', '✦✦✦✦✦✦✦✦👑Star has arrivedVIP entered the room'])
    expect(t.sounds.playRoomJoin).toHaveBeenCalledTimes(1)
  })

  it('a points transfer with an amount that is not a number shows 0', () => {
    const t = setupChat()
    t.send('chat:points-transfer-notice', { fromUsername: '', toUsername: '', amount: 'lots' })
    const line = t.chat.publicMessages.value[0]
    expect([line.pointsTier, line.content.endsWith('Someone sent someone 0 points')]).toEqual(['mini', true])
  })

  it('a broadcast shows its text as written', () => {
    const t = setupChat()
    t.send('chat:broadcast', { actorUsername: '<b>x</b>', content: '<script>1</script>' })
    expect(t.publicTexts()).toEqual(['Message from <b>x</b><script>1</script>'])
  })

  it('the handlers go away with the chat', () => {
    const t = setupChat()
    const withChat = t.io.listenerCount('chat:message')
    t.scope.stop()
    expect(t.io.listenerCount('chat:message')).toBe(withChat - 1)
    expect(t.io.listenerCount('chat:dm-message')).toBe(0)
  })
})

describe('likes', () => {
  const click = (y = 100) => new MouseEvent('click', { clientX: 10, clientY: y })

  it('on another’s line the like menu likes and unlikes; on an own line it lists the likers', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'like me', { id: 'm-1' }))
    t.send('chat:message', publicMessage(me, 'mine', { id: 'm-2' }))
    const [theirs, mine] = t.chat.publicMessages.value
    t.chat.openMessageLikeMenu(click(), theirs)
    expect(t.chat.messageLikeMenuTarget.value).toEqual({ messageId: 'm-1', sender: 'Omar', isOwn: false })
    t.chat.toggleMessageLikeFromMenu()
    expect(t.io.payloads('chat:message-like-toggle')).toEqual([{ messageId: 'm-1' }])
    t.send('chat:message-likes-updated', { messageId: 'm-2', count: 1, likers: [{ clientId: 'o1', username: 'Omar' }] })
    t.chat.openMessageLikeMenu(click(), mine)
    t.chat.openViewLikedFromMenu()
    expect(t.chat.viewLikedList.value).toEqual([{ clientId: 'o1', username: 'Omar' }])
    expect([t.chat.likeCountFor('m-2'), t.chat.hasMyLike('m-2')]).toEqual([1, false])
  })

  it('the menu opens upward when less than 340 px remain below the pointer', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar))
    t.chat.openMessageLikeMenu(click(window.innerHeight - 339), t.chat.publicMessages.value[0])
    expect(t.chat.messageLikeMenuUpward.value).toBe(true)
  })

  it('with a member menu that offers a message mode, a present sender opens it instead', () => {
    const open = vi.fn(() => true)
    const t = setupChat({ deps: { memberMenuForMessage: () => open } })
    t.send('chat:message', publicMessage(omar, 'x', { id: 'm-7' }))
    t.chat.openMessageLikeMenu(click(), t.chat.publicMessages.value[0])
    expect(open).toHaveBeenCalledWith(expect.any(MouseEvent), 'o1', { messageId: 'm-7', sender: 'Omar', isOwn: false })
    expect([t.chat.messageMenuMode.value, t.chat.showMessageLikeMenu.value]).toEqual([true, false])
    t.chat.toggleMessageLikeFromMenuMode()
    expect(t.io.payloads('chat:message-like-toggle')).toEqual([{ messageId: 'm-7' }])
    expect(t.chat.messageMenuMode.value).toBe(false)
  })
})

describe('the message-area menu', () => {
  it.each([
    [true, true, true],
    [true, false, false],
    [false, true, false],
  ])('clear for everyone with moderation %s and the clearText permission %s: offered %s', (hasModeration, permitted, offered) => {
    const clear = vi.fn()
    const you = member('me', { type: 'admin', permissions: { clearText: permitted } })
    const t = setupChat({ you, deps: { moderationClear: () => (hasModeration ? clear : null) } })
    expect(t.chat.canClearForEveryone.value).toBe(offered)
    t.chat.clearMessagesForEveryoneFromMenu()
    expect(clear).toHaveBeenCalledTimes(offered ? 1 : 0)
  })
})

describe('voice notes', () => {
  it('one plays at a time; pressing the playing one pauses it', () => {
    const t = setupChat()
    const voice = (id: string) => publicMessage(omar, '', { id, audio: { dataUrl: `data:audio/webm;base64,${id}`, duration: 3 } })
    t.send('chat:message', voice('a'))
    t.send('chat:message', voice('b'))
    const [a, b] = t.chat.publicMessages.value
    t.chat.togglePlayVoiceMessage(a)
    t.chat.togglePlayVoiceMessage(b)
    expect(t.audios.map((x) => x.playing)).toEqual([false, true])
    expect([t.chat.isPlaying('a'), t.chat.isPlaying('b')]).toEqual([false, true])
    t.chat.togglePlayVoiceMessage(b)
    expect(t.audios.map((x) => x.playing)).toEqual([false, false])
    expect(t.chat.isPlaying('b')).toBe(false)
  })
})

describe('the welcome line', () => {
  it('puts in the user’s name as text and every emoji picture, beyond five', () => {
    const welcome = 'Hi %name%! :1.:2.:3.:4.:5.:6. <i>%NAME%</i>'
    const t = setupChat({ you: member('me', { username: '<b>Mo</b>' }), over: { design: { welcome } as never } })
    const nodes = t.chat.welcomeMessageRendered.value!
    expect(nodes.filter((n) => typeof n === 'object')).toHaveLength(6)
    expect(nodes.filter((n) => typeof n === 'string')).toEqual(['Hi ', '<b>Mo</b>', '! ', ' <i>', '<b>Mo</b>', '</i>'])
  })

  it('is not shown when the design has no welcome text', () => {
    expect(setupChat().chat.welcomeMessageRendered.value).toBeNull()
  })
})

describe('the line’s look', () => {
  it.each([
    [{ textBold: true, textColor: '#ff0000' }, { fontSize: '13px', color: '#ff0000', fontWeight: '600' }],
    [{ textBold: false, textColor: 'red;background:url(javascript:x)' }, { fontSize: '14px' }],
    [{ textBold: false, textColor: null }, { fontSize: '14px' }],
  ])('%j', (over, style) => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'x', over as never))
    const line = t.chat.publicMessages.value[0]
    expect(t.chat.messageContentStyle(line)).toEqual(style)
  })

  it('a sender without a colour is named in the colour of the first member of that name', () => {
    const t = setupChat({ others: [member('o1', { username: 'Omar', type: 'admin' }), member('o2', { username: 'Omar', type: 'member' })] })
    t.send('chat:message', publicMessage(member('o2', { username: 'Omar' })))
    t.send('chat:message', publicMessage(member('gone', { username: 'Ghost' })))
    t.send('chat:message', publicMessage(me, 'x', { textColor: 'url(x)' }))
    const [omarLine, ghost, mine] = t.chat.publicMessages.value
    expect([t.chat.senderColor(omarLine), t.chat.senderColor(ghost), t.chat.senderColor(mine)]).toEqual(['#1b0ebe', '#000000', '#000000'])
  })
})
