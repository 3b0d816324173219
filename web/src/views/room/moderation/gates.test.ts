import { describe, expect, it } from 'vitest'
import type { Permissions } from '@/realtime'
import { member } from '../testing/roomFixtures'
import { currentUserFrom } from '../shell/currentUser'
import type { MemberMutes } from '../members/memberRows'
import { isolate } from '@/shell/bidi'
import {
  adminSubmenuItems,
  banRefusal,
  canOpenAdminPanel,
  hasPermission,
  kickRefusal,
  menuGates,
  toolBar,
  type FloorFacts,
  type MenuTarget,
} from './gates'

const STAFF_RIGHTS: Permissions = { kickout: true, blockMachine: true, muteUsers: true, sortMicList: true, clearText: true, broadcast: true }
const viewer = (type: string, permissions: Permissions | null = STAFF_RIGHTS) => currentUserFrom(member('me', { type, permissions }))
const NO_MUTES: MemberMutes = { text: false, voice: false, private: false, webcam: false }
const target = (accountType: string, mutes: Partial<MemberMutes> = {}, id = 't'): MenuTarget => ({
  id,
  accountType: accountType as MenuTarget['accountType'],
  mutes: { ...NO_MUTES, ...mutes },
})
const floor = (over: Partial<FloorFacts> = {}): FloorFacts => ({ speakerIds: [], queueIds: [], ownId: 'me', maxDuplex: 1, ...over })

describe('permissions', () => {
  it.each([
    ['the owner holds every right, the master-girl one too', viewer('owner', null), 'manageMasterGirls', true],
    ['a root holds every right', viewer('root', null), 'kickout', true],
    ['an admin holds what its record grants', viewer('admin', { kickout: true }), 'kickout', true],
    ['and nothing else', viewer('admin', { kickout: true }), 'blockMachine', false],
    ['a record may grant the master-girl right', viewer('master', { manageMasterGirls: true } as Permissions), 'manageMasterGirls', true],
  ])('%s', (_case, v, key, expected) => {
    expect(hasPermission(v, key as never)).toBe(expected)
  })

  it.each([
    ['the owner', viewer('owner', null), true],
    ['a superadmin with the logs right', viewer('superadmin', { logs: true }), true],
    ['a master with only the master-girl right', viewer('master', { manageMasterGirls: true } as Permissions), true],
    ['an admin with moderation rights only', viewer('admin'), false],
  ])('the administration dialog opens for %s: %s', (_case, v, expected) => {
    expect(canOpenAdminPanel(v)).toBe(expected)
  })
})

describe('who may act on whom', () => {
  const removals = (v: ReturnType<typeof viewer>, t: MenuTarget) => {
    const g = menuGates(v, t, floor())
    return [g.canKick, g.canBan, g.canMute, g.canSendWarning]
  }

  it.each([
    ['an admin never against another admin', 'admin', 'admin', false],
    ['an admin against a member', 'admin', 'member', true],
    ['a master against a superadmin', 'master', 'superadmin', true],
    ['a master girl never against a master', 'mastergirl', 'master', false],
    ['a superadmin never against the owner', 'superadmin', 'owner', false],
    ['the owner never against another owner record', 'owner', 'owner', false],
    ['a root against the owner', 'root', 'owner', true],
    ['the owner never against a root', 'owner', 'root', false],
    ['a root never against another root', 'root', 'root', false],
  ])('kick, ban, mute and warning: %s', (_case, own, theirs, allowed) => {
    expect(removals(viewer(own), target(theirs))).toEqual([allowed, allowed, allowed, allowed])
  })

  it.each([
    ['a muted admin may be unmuted by an admin, not muted again', 'admin', target('admin', { voice: true }), { canMute: false, canUnmute: true }],
    ['a muted member is not offered a second mute', 'admin', target('member', { text: true }), { canMute: false, canUnmute: true }],
    ['an unmuted member is offered the mute only', 'admin', target('member'), { canMute: true, canUnmute: false }],
    ['a muted superadmin is out of an admin’s reach', 'admin', target('superadmin', { text: true }), { canMute: false, canUnmute: false }],
  ])('%s', (_case, own, t, expected) => {
    const g = menuGates(viewer(own), t, floor())
    expect({ canMute: g.canMute, canUnmute: g.canUnmute }).toEqual(expected)
  })

  it('without the permission nothing of it is offered, whatever the rank', () => {
    const g = menuGates(viewer('master', { kickout: true }), target('guest'), floor())
    expect([g.canKick, g.canBan, g.canMute, g.canClearChat, g.canBroadcast, g.canSortMic]).toEqual([true, false, false, false, false, false])
    expect(g.canSendWarning).toBe(true)
  })

  it.each([
    ['two speakers of three', 3, ['a', 'b'], true],
    ['three speakers of three', 3, ['a', 'b', 'c'], false],
    ['nobody on the floor', 3, [], false],
    ['a room without duplex talk', undefined, ['a'], false],
    ['a limit above five counts as five', 9, ['a', 'b', 'c', 'd'], true],
  ])('merging into duplex talk: %s', (_case, maxDuplex, speakerIds, allowed) => {
    const g = menuGates(viewer('admin'), target('member', {}, 'q'), floor({ maxDuplex, speakerIds, queueIds: ['q'] }))
    expect(g.canMerge).toBe(allowed)
  })
})

describe('the administration submenu', () => {
  it.each([
    [
      'a speaker, while the user waits in the queue',
      viewer('master'),
      target('member', {}, 's'),
      floor({ speakerIds: ['s'], queueIds: ['me'] }),
      'banUser muteUser kickout | updateMicTime unlimitedMicTime lowerHand lowerAllHandsButMe lowerAllHandsButSelected | clearTextChat sendVote | getUserInfo broadcastMessage | manage',
    ],
    [
      'a queued member, with room for a second speaker',
      viewer('admin'),
      target('member', { text: true }, 'q'),
      floor({ speakerIds: ['s'], queueIds: ['q'], maxDuplex: 2 }),
      'banUser unmuteUser kickout | lowerHand lowerAllHandsButSelected giveMicToSelected mergeSpeaker | sendWarning clearTextChat sendVote | getUserInfo broadcastMessage',
    ],
    [
      'a member off the floor',
      viewer('superadmin', { kickout: true }),
      target('guest'),
      floor(),
      'kickout | sendWarning sendVote | getUserInfo | manage',
    ],
    [
      'a higher rank, by an admin with every right',
      viewer('admin'),
      target('master', { text: true }, 's'),
      floor({ speakerIds: ['s'] }),
      'lowerHand lowerAllHandsButSelected | clearTextChat sendVote | getUserInfo broadcastMessage',
    ],
  ])('%s', (_case, v, t, f, expected) => {
    expect(adminSubmenuItems(menuGates(v, t, f)).join(' ').replaceAll('separator', '|')).toBe(expected)
  })
})

describe('the staff tool bar', () => {
  const typeName = (type: string) => `<${type}>`
  const titles = (v: ReturnType<typeof viewer>, selected: { name: string; accountType: string } | null) => {
    const bar = toolBar(v, selected as never, typeName)
    return Object.fromEntries(Object.entries(bar).map(([name, b]) => [name, `${b.enabled ? '+' : '-'} ${b.title.key.split('.').pop()}${b.title.params ? ` ${JSON.stringify(b.title.params)}` : ''}`]))
  }

  it('names the selected member, or asks for a selection first', () => {
    expect(titles(viewer('admin'), { name: 'Omar', accountType: 'member' })).toEqual({
      settings: '- roomSettings',
      userInfo: `+ viewInfo {"user":"${isolate('Omar')}"}`,
      kick: `+ kickUser {"user":"${isolate('Omar')}"}`,
      ban: `+ banUser {"user":"${isolate('Omar')}"}`,
      clear: '+ clearForAll',
      broadcast: '+ buttonTitle',
      call: '+ callUser',
    })
    expect(titles(viewer('owner', null), null)).toMatchObject({
      settings: '+ roomSettings',
      userInfo: '- selectUserFirst',
      kick: '- selectUserFirst',
      ban: '- selectUserFirst',
    })
  })

  it('says which right is missing, or that the rank is too low, naming the target’s rank', () => {
    expect(titles(viewer('admin', { blockMachine: true }), { name: 'Omar', accountType: 'superadmin' })).toMatchObject({
      kick: '- noKickPerm',
      ban: '- rankTooLowBan {"type":"<superadmin>"}',
      clear: '- noClearPerm',
      broadcast: '- buttonTitleNoPerm',
    })
  })

  it.each([
    ['no selection', viewer('admin'), null, 'noUserSelected', 'noUserSelectedBody'],
    ['no right to kick', viewer('admin', {}), { name: 'O', accountType: 'member' }, 'notAllowed', 'noKickUserPerm'],
    ['a rank not above the target', viewer('admin'), { name: 'O', accountType: 'admin' }, 'rankTooLow', 'rankTooLowBody'],
    ['a lower target', viewer('admin'), { name: 'O', accountType: 'member' }, null, null],
  ])('kick refuses locally for %s', (_case, v, selected, title, body) => {
    const refusal = kickRefusal(v, selected as never, (t) => t)
    expect([refusal?.title.key.split('.').pop() ?? null, refusal?.body.key.split('.').pop() ?? null]).toEqual([title, body])
  })

  it('the ban tool asks for the right before the selection', () => {
    expect(banRefusal(viewer('admin', {}), null)?.body.key).toBe('chat.room.adminButtons.noBanUserPerm')
    expect(banRefusal(viewer('admin'), null)?.body.key).toBe('chat.room.adminButtons.noUserToBan')
  })
})
