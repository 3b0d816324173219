import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest'
import { ref, shallowRef } from 'vue'
import { invalidateApiCache } from '@/api'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import { onlineConfirm, runOnlineConfirm } from '../shared/onlineConfirm'
import { queuedNotices, resetAccountWorld, settle } from '../testing/fakeCustomerServices'
import { fakeServices, ok, pending, refused, type Script } from '../testing/fakeServices'
import { emptyCustomerData } from '../support/account/customerData'
import type { LauncherTabId } from '../frame/launcherTabs'
import { createCelebrities } from './celebrities'
import type { CelebrityServices } from './celebrityServices'
import { buildShowcase } from './celebrityRules'

vi.mock('@/api', async (original) => ({ ...(await original<typeof import('@/api')>()), invalidateApiCache: vi.fn() }))
vi.mock('./celebrityRules', async (original) => {
  const actual = await original<typeof import('./celebrityRules')>()
  return { ...actual, buildShowcase: vi.fn(actual.buildShowcase) }
})

type Name = keyof CelebrityServices

const PROFILES = [
  { id: 1, user_id: 1, vip_name: 'Nora', level: 12, likes: 40, views: 1840 },
  { id: 2, user_id: 1, vip_name: 'Mira', level: 7, likes: 25, views: 640 },
  { id: 3, user_id: 2, vip_name: 'Zain', level: 55, likes: 310, views: 9200 },
  { id: 7, user_id: 3, vip_name: 'Fadi', level: 30, status: 'Inactive' },
]

const DEFAULTS: Record<Name, unknown> = {
  getAllVipProfiles: PROFILES,
  getVipProfileById: PROFILES[2],
  getTransactionHistory: [
    { amount: 300, description: 'Points received from Khaled for Zain: song' },
    { amount: 29, description: 'Points received from Lina for Zain: small' },
  ],
  addDeviceView: { success: true },
  checkDeviceLike: { hasLiked: false },
  addDeviceLike: { newLike: true, currentLikes: 311 },
  transferToVip: { success: true, newBalance: 900, newGiftable: 7 },
  fingerprint: 'device-fingerprint-1',
}

/** A signed-in customer (id 1, owner of Nora and Mira) unless told otherwise; like delays are run by hand. */
function setup(script: Script<Name> = {}, { signedIn = true, ownNames = [PROFILES[0]] } = {}) {
  if (signedIn) localStorage.setItem('customerId', '1')
  const fake = fakeServices<Name, CelebrityServices>(DEFAULTS, script)
  const account = {
    customerData: shallowRef({ ...emptyCustomerData(), totalPoints: 1000, giftablePoints: 300 }),
    customerName: ref('Sara'),
    customerServiceLoggedIn: ref(signedIn),
  }
  const waits: Array<() => void> = []
  const wait = () => new Promise<void>((resolve) => waits.push(resolve))
  const loadMyVipProfiles = vi.fn(async () => (signedIn ? ownNames : []))
  const showcase = createCelebrities({ services: fake.services, account, vipProfiles: { loadMyVipProfiles }, wait })
  const page = { searchQuery: ref(''), setActiveTab: vi.fn<(id: LauncherTabId) => void>() }
  showcase.attachPage(page)
  const balances = () => [account.customerData.value.totalPoints, account.customerData.value.giftablePoints]
  /** Lets the like's shortest pending time pass. */
  const likeTimeUp = () => waits.splice(0).forEach((done) => done())
  return { showcase, fake, account, page, balances, likeTimeUp, loadMyVipProfiles }
}

beforeEach(() => resetAccountWorld())
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('the showcase list', () => {
  it('lists the active names in order; a failed read keeps them; the same cached answer is not ordered again', async () => {
    const answer = structuredClone(PROFILES)
    const { showcase } = setup({ getAllVipProfiles: [() => Promise.resolve(answer), 'network', () => Promise.resolve(answer)] })
    const built = vi.mocked(buildShowcase)
    built.mockClear()
    const { list } = showcase
    await list.fetchCelebrities()
    expect(list.celebrityTiers.value[0].entries.map((e) => e.name)).toEqual(['Zain', 'Nora', 'Mira'])
    await list.fetchCelebrities()
    expect(list.loadingCelebrities.value).toBe(false)
    await list.fetchCelebrities()
    expect(list.celebrities.value).toHaveLength(3)
    expect(list.celebrityTiers.value).toHaveLength(1)
    expect(built).toHaveBeenCalledTimes(1)
  })

  it('an older answer never replaces a newer one', async () => {
    const older = pending()
    const { showcase } = setup({ getAllVipProfiles: [older.reply, ok([PROFILES[0]])] })
    const first = showcase.list.fetchCelebrities()
    await showcase.list.fetchCelebrities()
    older.resolve(PROFILES)
    await first
    expect(showcase.list.celebrities.value.map((e) => e.name)).toEqual(['Nora'])
  })

  it('follows the page search box without ordering the list again', async () => {
    const { showcase, page } = setup()
    const { list } = showcase
    await list.fetchCelebrities()
    void list.celebrityTiers.value
    const built = vi.mocked(buildShowcase)
    built.mockClear()
    page.searchQuery.value = ' MI'
    expect(list.celebritySearchResults.value.map((e) => e.name)).toEqual(['Mira'])
    page.searchQuery.value = 'a'
    expect(list.celebritySearchResults.value.map((e) => e.name)).toEqual(['Zain', 'Nora', 'Mira'])
    expect(list.resultsLegendary.value).toBe(true)
    expect(built).not.toHaveBeenCalled()
  })
})

describe('the profile dialog', () => {
  it('shows the card at once, then the service copy; counts the view and lists the supporters', async () => {
    const { showcase, fake } = setup()
    await showcase.list.fetchCelebrities()
    const opening = showcase.dialog.openCelebrityProfileModal(3)
    const m = showcase.dialog.celebrityProfileModal
    expect([m.show, m.loading, m.profile?.vip_name]).toEqual([true, false, 'Zain'])
    await opening
    await settle()
    expect(fake.argsOf('addDeviceView')).toEqual([[3, 'device-fingerprint-1']])
    expect(m.topGifters).toEqual([{ name: 'Khaled', amount: 300 }])
    expect(fake.argsOf('getTransactionHistory')).toEqual([[2]])
  })

  it('the customer’s own name counts no view and asks no like state; liking it is refused', async () => {
    const { showcase, fake, likeTimeUp } = setup({ getVipProfileById: ok(PROFILES[0]) })
    await showcase.list.fetchCelebrities()
    await showcase.dialog.openCelebrityProfileModal(1)
    await settle()
    expect(fake.called()).not.toContain('addDeviceView')
    expect(fake.called()).not.toContain('checkDeviceLike')
    const like = showcase.dialog.toggleCelebrityProfileLike()
    await settle()
    likeTimeUp()
    await like
    expect(queuedNotices()).toEqual([['error', 'Error', 'You cannot like your own profile.']])
    expect(showcase.dialog.celebrityProfileModal.hasLiked).toBe(false)
  })

  it('a profile that cannot be read shows as not found; a late answer of an earlier opening is dropped', async () => {
    const late = pending()
    const { showcase } = setup({ getVipProfileById: [late.reply, refused('VIP_NOT_FOUND', {}, 404)] })
    const first = showcase.dialog.openCelebrityProfileModal(3)
    await showcase.dialog.openCelebrityProfileModal(99)
    late.resolve(PROFILES[2])
    await first
    const m = showcase.dialog.celebrityProfileModal
    expect([m.loading, m.profile]).toEqual([false, null])
  })
})

describe('liking a name', () => {
  it.each([
    [
      'a new like raises the card by one and tells the name',
      {},
      [['success', 'Success', "You've liked \u2068Zain\u2069's profile!"]],
      [true, 311],
    ],
    [
      'a like the service already had takes its count',
      { addDeviceLike: ok({ newLike: false, currentLikes: 500 }) },
      [],
      [true, 500],
    ],
    [
      'an earlier like of this device is told, and the button shows it',
      { checkDeviceLike: ok({ hasLiked: true }) },
      // The launcher tells notices apart by their words: "liked" reads as a success.
      [['success', 'Success', 'You have already liked this profile.']],
      [true, 310],
    ],
    [
      'no device identity',
      { fingerprint: () => Promise.resolve(null) },
      [['error', 'Error', 'Device identification failed. Try again.']],
      [false, 310],
    ],
    [
      'a failed request',
      { addDeviceLike: 'network' as const },
      [['error', 'Error', 'Error liking profile. Please try again.']],
      [false, 310],
    ],
  ])('%s', async (_, script, notices, [liked, likes]) => {
    const { showcase, fake, likeTimeUp } = setup(script as Script<Name>)
    await showcase.list.fetchCelebrities()
    await showcase.dialog.openCelebrityProfileModal(3)
    await settle()
    notify.clear()
    const like = showcase.dialog.toggleCelebrityProfileLike()
    await settle()
    // Still pending until its shortest time is up, whatever the requests did; a second press is ignored.
    expect(showcase.dialog.celebrityProfileModal.likePending).toBe(true)
    await showcase.dialog.toggleCelebrityProfileLike()
    likeTimeUp()
    await like
    const m = showcase.dialog.celebrityProfileModal
    expect(queuedNotices()).toEqual(notices)
    expect([m.likePending, m.hasLiked, m.profile?.likes]).toEqual([false, liked, likes])
    expect(showcase.list.find(3)?.stats.likes).toBe(likes)
    expect(fake.argsOf('addDeviceLike').length).toBeLessThanOrEqual(1)
  })

  it('stays pending past its shortest time while the like is still on its way', async () => {
    const slow = pending()
    const { showcase, likeTimeUp } = setup({ addDeviceLike: slow.reply })
    await showcase.list.fetchCelebrities()
    await showcase.dialog.openCelebrityProfileModal(3)
    const like = showcase.dialog.toggleCelebrityProfileLike()
    likeTimeUp()
    await settle()
    expect(showcase.dialog.celebrityProfileModal.likePending).toBe(true)
    slow.resolve({ newLike: true })
    await like
    expect(showcase.dialog.celebrityProfileModal).toMatchObject({ likePending: false, hasLiked: true })
  })
})

describe('gifting points to a name', () => {
  async function openOn(id: number, options?: Parameters<typeof setup>[1], script: Script<Name> = {}) {
    const world = setup(script, options)
    await world.showcase.list.fetchCelebrities()
    await world.showcase.dialog.openCelebrityProfileModal(id)
    await settle()
    return world
  }

  it('a visitor is asked to sign in; confirming closes the dialogs and opens Customer Service', async () => {
    const { showcase, page, fake } = await openOn(3, { signedIn: false })
    await showcase.gift.openCelebPointsModal()
    expect([onlineConfirm.show, onlineConfirm.title]).toEqual([true, 'Login required'])
    runOnlineConfirm()
    expect(page.setActiveTab).toHaveBeenCalledWith('support')
    expect(showcase.dialog.celebrityProfileModal.show).toBe(false)
    expect(fake.called()).not.toContain('transferToVip')
  })

  it('one own name goes straight to the gift dialog; two ask for the sender first', async () => {
    const one = await openOn(3)
    await one.showcase.gift.openCelebPointsModal()
    expect([one.showcase.gift.celebPointsModalOpen.value, one.showcase.gift.selectedSenderVip.value?.vip_name]).toEqual([true, 'Nora'])

    const two = await openOn(3, { ownNames: [PROFILES[0], PROFILES[1]] })
    await two.showcase.gift.openCelebPointsModal()
    expect([two.showcase.gift.senderVipPickerOpen.value, two.showcase.gift.celebPointsModalOpen.value]).toEqual([true, false])
    two.showcase.gift.chooseSenderVip(PROFILES[1])
    expect([two.showcase.gift.celebPointsModalOpen.value, two.showcase.gift.celebPointsAmount.value]).toEqual([true, 100])
  })

  it.each([
    ['the customer’s own name', { getVipProfileById: ok(PROFILES[0]) }, 'You cannot send points to yourself.'],
    ['a failed check', { getVipProfileById: [ok(PROFILES[2]), 'network'] }, 'Error checking profile information. Please try again.'],
  ])('no gift dialog for %s', async (_, script, notice) => {
    const { showcase } = await openOn(3, undefined, script as Script<Name>)
    notify.clear()
    await showcase.gift.openCelebPointsModal()
    expect(showcase.gift.celebPointsModalOpen.value).toBe(false)
    expect(queuedNotices().map(([, , text]) => text)).toEqual([notice])
  })

  it('sends once however often pressed; the total follows the answer, the giftable falls by the gift', async () => {
    const transfer = pending()
    const { showcase, fake, balances } = await openOn(3, undefined, { transferToVip: transfer.reply })
    await showcase.gift.openCelebPointsModal()
    showcase.gift.celebPointsAmount.value = '100'
    showcase.gift.celebPointsMessage.value = 'For the song'
    const sending = showcase.gift.sendPointsToCeleb()
    await showcase.gift.sendPointsToCeleb()
    transfer.resolve({ success: true, newBalance: 900, newGiftable: 7 })
    await sending
    expect(fake.argsOf('transferToVip')).toEqual([[{ senderVipId: 1, receiverVipId: 3, amount: 100, note: 'For the song' }]])
    expect(balances()).toEqual([900, 200])
    expect(queuedNotices()).toEqual([['success', 'Success', 'Successfully sent 100 points to \u2068Zain\u2069!']])
    expect(showcase.gift.celebPointsModalOpen.value).toBe(false)
    expect(invalidateApiCache).toHaveBeenCalled()
  })

  it('a refusal corrects the balances and keeps the dialog open with its values', async () => {
    const { showcase, balances } = await openOn(3, undefined, {
      transferToVip: refused('INSUFFICIENT_GIFTABLE_BALANCE', { currentBalance: 950, giftablePoints: 40 }),
    })
    await showcase.gift.openCelebPointsModal()
    showcase.gift.celebPointsAmount.value = 250
    await showcase.gift.sendPointsToCeleb()
    expect(balances()).toEqual([950, 40])
    expect(queuedNotices().slice(-1)[0]).toEqual(['error', 'Error', 'You cannot gift more than your giftable points. Giftable balance: 40'])
    expect([showcase.gift.celebPointsModalOpen.value, showcase.gift.celebPointsAmount.value]).toEqual([true, 250])
  })
})
