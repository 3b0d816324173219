import { describe, expect, it } from 'vitest'
import { member, publicMessage, setupChat } from './testing/chatFixtures'

const omar = member('o1', { username: 'Omar' })
const me = member('me', { username: 'Mona' })

describe('the welcome line', () => {
  it('puts in the user’s name as text, set apart for direction, and every emoji picture, beyond five', () => {
    const welcome = 'Hi %name%! :1.:2.:3.:4.:5.:6. <i>%NAME%</i>'
    const t = setupChat({ you: member('me', { username: '<b>Mo</b>' }), over: { design: { welcome } as never } })
    const nodes = t.look.welcomeMessageRendered.value!
    const name = { tag: 'bdi', class: 'welcome-name', children: ['<b>Mo</b>'] }
    expect(nodes.filter((n) => typeof n === 'object' && n.tag === 'img')).toHaveLength(6)
    expect(nodes.filter((n) => typeof n === 'string' || n.tag === 'bdi')).toEqual(['Hi ', name, '! ', ' <i>', name, '</i>'])
  })

  it('is not shown when the design has no welcome text', () => {
    expect(setupChat().look.welcomeMessageRendered.value).toBeNull()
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
    const line = t.conversations.publicMessages.value[0]
    expect(t.look.messageContentStyle(line)).toEqual(style)
  })

  it('a sender without a colour is named in the colour of the first member of that name', () => {
    const t = setupChat({ others: [member('o1', { username: 'Omar', type: 'admin' }), member('o2', { username: 'Omar', type: 'member' })] })
    t.send('chat:message', publicMessage(member('o2', { username: 'Omar' })))
    t.send('chat:message', publicMessage(member('gone', { username: 'Ghost' })))
    t.send('chat:message', publicMessage(me, 'x', { textColor: 'url(x)' }))
    const [omarLine, ghost, mine] = t.conversations.publicMessages.value
    expect([t.look.senderColor(omarLine), t.look.senderColor(ghost), t.look.senderColor(mine)]).toEqual(['#1b0ebe', '#000000', '#000000'])
  })
})
