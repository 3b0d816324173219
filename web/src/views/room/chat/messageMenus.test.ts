import { describe, expect, it, vi } from 'vitest'
import { member, publicMessage, setupChat } from './testing/chatFixtures'

const omar = member('o1', { username: 'Omar' })
const me = member('me', { username: 'Mona' })

describe('likes', () => {
  const click = (y = 100) => new MouseEvent('click', { clientX: 10, clientY: y })

  it('on another’s line the like menu likes and unlikes; on an own line it lists the likers', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar, 'like me', { id: 'm-1' }))
    t.send('chat:message', publicMessage(me, 'mine', { id: 'm-2' }))
    const [theirs, mine] = t.conversations.publicMessages.value
    t.menus.openMessageLikeMenu(click(), theirs)
    expect(t.menus.messageLikeMenuTarget.value).toEqual({ messageId: 'm-1', sender: 'Omar', isOwn: false })
    t.menus.toggleMessageLikeFromMenu()
    expect(t.io.payloads('chat:message-like-toggle')).toEqual([{ messageId: 'm-1' }])
    t.send('chat:message-likes-updated', { messageId: 'm-2', count: 1, likers: [{ clientId: 'o1', username: 'Omar' }] })
    t.menus.openMessageLikeMenu(click(), mine)
    t.menus.openViewLikedFromMenu()
    expect(t.menus.viewLikedList.value).toEqual([{ clientId: 'o1', username: 'Omar' }])
    expect([t.menus.likeCountFor('m-2'), t.menus.hasMyLike('m-2')]).toEqual([1, false])
  })

  it('the menu opens upward when less than 340 px remain below the pointer', () => {
    const t = setupChat()
    t.send('chat:message', publicMessage(omar))
    t.menus.openMessageLikeMenu(click(window.innerHeight - 339), t.conversations.publicMessages.value[0])
    expect(t.menus.messageLikeMenuUpward.value).toBe(true)
  })

  it('with a member menu that offers a message mode, a present sender opens it instead', () => {
    const open = vi.fn(() => true)
    const t = setupChat({ deps: { memberMenuForMessage: () => open } })
    t.send('chat:message', publicMessage(omar, 'x', { id: 'm-7' }))
    t.menus.openMessageLikeMenu(click(), t.conversations.publicMessages.value[0])
    expect(open).toHaveBeenCalledWith(expect.any(MouseEvent), 'o1', { messageId: 'm-7', sender: 'Omar', isOwn: false })
    expect([t.menus.messageMenuMode.value, t.menus.showMessageLikeMenu.value]).toEqual([true, false])
    t.menus.toggleMessageLikeFromMenuMode()
    expect(t.io.payloads('chat:message-like-toggle')).toEqual([{ messageId: 'm-7' }])
    expect(t.menus.messageMenuMode.value).toBe(false)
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
    expect(t.menus.canClearForEveryone.value).toBe(offered)
    t.menus.clearMessagesForEveryoneFromMenu()
    expect(clear).toHaveBeenCalledTimes(offered ? 1 : 0)
  })
})
