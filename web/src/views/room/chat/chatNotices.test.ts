import { describe, expect, it } from 'vitest'
import { member, setupChat } from './testing/chatFixtures'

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
    expect(t.notify.info.mock.calls).toEqual([['Account updated', '\u2068Boss\u2069 changed your rank to Super Admin.']])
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
    const line = t.conversations.publicMessages.value[0]
    expect([line.type, line.content]).toEqual(['vipJoin', '✦✦✦✦✦✦✦✦👑Star has arrivedVIP entered the room'])
    expect(t.sounds.playRoomJoin).toHaveBeenCalledTimes(1)
  })

  it('a points transfer with an amount that is not a number shows 0', () => {
    const t = setupChat()
    t.send('chat:points-transfer-notice', { fromUsername: '', toUsername: '', amount: 'lots' })
    const line = t.conversations.publicMessages.value[0]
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
