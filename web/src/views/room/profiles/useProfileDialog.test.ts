// The profile dialog over a room session store the test plays the service for, with REST answers it hands out
// when it wants to (so late answers can be tried).
import { describe, expect, it, vi } from 'vitest'
import { flushPromises } from '@vue/test-utils'
import type { RoomUser } from '@/realtime'
import { keyT, member, testStore } from '../testing/roomFixtures'
import { createOwnProfile } from './useOwnProfile'
import { createProfileDialog, type ProfileTarget } from './useProfileDialog'
import type { VipProfile } from './vipProfileView'

/** A promise the test settles. */
function later<T>() {
  let resolve!: (value: T) => void
  let reject!: (error: unknown) => void
  const promise = new Promise<T>((res, rej) => {
    resolve = res
    reject = rej
  })
  return { promise, resolve, reject }
}

const answer = (data: unknown) => Promise.resolve({ data })

const NORA: VipProfile = { id: 1, user_id: 1, vip_name: 'Nora', logo: null, likes: 40, gallery: [] }
const ZAIN: VipProfile = { id: 3, user_id: 2, vip_name: 'Zain', likes: 310, gallery: [] }
const DANA: VipProfile = { id: 5, user_id: 3, vip_name: 'Dana', gallery: [] }
const ZAIN_ROW: ProfileTarget = { id: 'z', name: 'Zain', vipId: 3 }
const DANA_ROW: ProfileTarget = { id: 'd', name: 'Dana', vipId: 5 }
const SUPPORT = [{ amount: 50, description: 'Points received from Sam for Zain: hi' }]

function setup({ fingerprint = 'fp-device-0001' as string | null, profiles = [NORA, ZAIN, DANA] } = {}) {
  const me: RoomUser = member('me', { username: 'Nora', vip: { id: 1, typeWeight: 'bold' }, fingerprint })
  const { store, io } = testStore({ you: me, users: [me, member('z'), member('d')] })
  const byId = (id: unknown) => structuredClone(profiles.find((p) => String(p.id) === String(id)))
  const services = {
    getVipProfileById: vi.fn((id: string | number) => answer(byId(id))),
    getTransactionHistory: vi.fn((_userId: string | number) => answer(SUPPORT)),
    addDeviceView: vi.fn(() => answer({ success: true })),
    checkDeviceLike: vi.fn(() => answer({ hasLiked: false })),
    addDeviceLike: vi.fn(() => answer({ newLike: true, currentLikes: 311 })),
    updateVipProfile: vi.fn((_id: string | number, _changes: Record<string, unknown>, _options: unknown) => answer({ success: true })),
    changePasswordByCode: vi.fn(() => answer({ success: true })),
    uploadGalleryImage: vi.fn((_form: FormData, _id: string | number) => answer({ path: '/uploads/gallery/new.png' })),
    customerAddGalleryImage: vi.fn((_id: unknown, image: { image_path: string }) => answer({ id: 99, image_path: image.image_path, title: null })),
    deleteGalleryImage: vi.fn(() => answer({ success: true })),
  }
  const notify = { success: vi.fn(), error: vi.fn(), warning: vi.fn() }
  const dialog = createProfileDialog({ store, services, myName: () => 'Nora' })
  const own = createOwnProfile({ dialog, store, services, vipToken: () => 'vip-token', notify, t: keyT })
  io.sent.length = 0
  return { store, io, services, notify, dialog, own, m: dialog.userProfileModal }
}

describe("another member's profile", () => {
  it('announces the view at once, counts it for this device, and shows the profile before its supporters', async () => {
    const t = setup()
    const history = later<{ data: unknown }>()
    t.services.getTransactionHistory.mockReturnValueOnce(history.promise)
    t.services.checkDeviceLike.mockReturnValueOnce(answer({ hasLiked: true }))
    t.dialog.openProfile(ZAIN_ROW)
    expect(t.io.payloads('chat:profile-view')).toEqual([{ targetClientId: 'z' }])
    expect(t.services.addDeviceView).toHaveBeenCalledWith(3, 'fp-device-0001', 1)
    expect(t.m).toMatchObject({ show: true, loading: true, targetName: 'Zain', isSelf: false, isOwnProfile: false })
    await flushPromises()
    expect(t.m).toMatchObject({ loading: false, hasLiked: true, topGifters: [] })
    expect(t.m.profile?.vip_name).toBe('Zain')
    history.resolve({ data: SUPPORT })
    await flushPromises()
    expect(t.services.getTransactionHistory).toHaveBeenCalledWith(2)
    expect(t.m.topGifters).toEqual([{ name: 'Sam', amount: 50 }])
  })

  it('without a device fingerprint announces the view but records nothing for the device, and cannot like', async () => {
    const t = setup({ fingerprint: null })
    t.dialog.openProfile(ZAIN_ROW)
    await flushPromises()
    await t.dialog.toggleProfileLike()
    expect(t.io.events('chat:profile-view')).toHaveLength(1)
    for (const call of [t.services.addDeviceView, t.services.checkDeviceLike, t.services.addDeviceLike]) expect(call).not.toHaveBeenCalled()
    expect(t.m.hasLiked).toBe(false)
  })

  it("one's own profile from the member list is read-only: no view, no like state", async () => {
    const t = setup()
    t.dialog.openProfile({ id: 'me', name: 'Nora', vipId: '1' })
    await flushPromises()
    expect(t.m).toMatchObject({ isSelf: true, isOwnProfile: false })
    expect(t.io.events('chat:profile-view')).toEqual([])
    expect(t.services.addDeviceView).not.toHaveBeenCalled()
    await t.dialog.toggleProfileLike()
    expect(t.services.addDeviceLike).not.toHaveBeenCalled()
  })

  it('drops the profile, supporters and like state of an earlier opening that answer late', async () => {
    const t = setup()
    const zain = later<{ data: unknown }>()
    const zainLike = later<{ data: unknown }>()
    t.services.getVipProfileById.mockReturnValueOnce(zain.promise)
    t.services.checkDeviceLike.mockReturnValueOnce(zainLike.promise)
    t.dialog.openProfile(ZAIN_ROW)
    t.dialog.openProfile(DANA_ROW)
    await flushPromises()
    zain.resolve({ data: ZAIN })
    zainLike.resolve({ data: { hasLiked: true } })
    await flushPromises()
    expect(t.m.profile?.vip_name).toBe('Dana')
    expect(t.m.hasLiked).toBe(false)
    expect(t.services.getTransactionHistory).toHaveBeenCalledTimes(1)
    expect(t.services.getTransactionHistory).toHaveBeenCalledWith(3)
  })

  it('a profile that fails to load shows none, without supporters', async () => {
    const t = setup()
    t.services.getVipProfileById.mockReturnValueOnce(Promise.reject(new Error('404')))
    t.dialog.openProfile(ZAIN_ROW)
    await flushPromises()
    expect(t.m).toMatchObject({ loading: false, profile: null, topGifters: [] })
    expect(t.services.getTransactionHistory).not.toHaveBeenCalled()
  })
})

describe('liking a profile', () => {
  it('a new like takes the service count and tells the member once; the button then stays liked', async () => {
    const t = setup()
    t.dialog.openProfile(ZAIN_ROW)
    await flushPromises()
    await Promise.all([t.dialog.toggleProfileLike(), t.dialog.toggleProfileLike()])
    await t.dialog.toggleProfileLike()
    expect(t.services.addDeviceLike).toHaveBeenCalledTimes(1)
    expect(t.services.addDeviceLike).toHaveBeenCalledWith(3, 'fp-device-0001', 1)
    expect(t.m).toMatchObject({ hasLiked: true, likePending: false })
    expect(t.m.profile?.likes).toBe(311)
    expect(t.io.payloads('chat:profile-like')).toEqual([{ targetClientId: 'z' }])
  })

  it.each([
    ['an earlier like of this device', () => answer({ newLike: false, currentLikes: 310 }), true],
    ['a failed request', () => Promise.reject(new Error('offline')), false],
  ])('%s tells nobody', async (_case, reply, liked) => {
    const t = setup()
    t.services.addDeviceLike.mockImplementationOnce(reply as never)
    t.dialog.openProfile(ZAIN_ROW)
    await flushPromises()
    await t.dialog.toggleProfileLike()
    expect(t.m).toMatchObject({ hasLiked: liked, likePending: false })
    expect(t.m.profile?.likes).toBe(310)
    expect(t.io.events('chat:profile-like')).toEqual([])
  })
})

async function openOwn(over: Partial<VipProfile> = {}) {
  const t = setup({ profiles: [{ ...NORA, about: 'old motto', ...over }, ZAIN] })
  t.dialog.openMyProfile()
  await flushPromises()
  t.io.sent.length = 0
  return t
}

const pick = (file: File | null) => {
  const input = document.createElement('input')
  input.type = 'file'
  Object.defineProperty(input, 'files', { value: file ? [file] : [], configurable: true })
  let value = file ? `C:\\fakepath\\${file.name}` : ''
  Object.defineProperty(input, 'value', { get: () => value, set: (v: string) => void (value = v), configurable: true })
  return { event: { target: input } as unknown as Event, input }
}
const png = () => new File([new Uint8Array([137, 80, 78, 71])], 'me.png', { type: 'image/png' })

describe('editing one’s own profile', () => {
  it('opens editable with the details copied, records no view and asks nothing of the device', async () => {
    const t = await openOwn({ gender: null })
    expect(t.m).toMatchObject({ isSelf: true, isOwnProfile: true, targetName: 'Nora' })
    expect(t.m.infoEdit).toMatchObject({ about: 'old motto', gender: '', bio: '' })
    expect(t.services.addDeviceView).not.toHaveBeenCalled()
  })

  it('saving without changes sends nothing and clears the error line', async () => {
    const t = await openOwn()
    t.m.infoError = 'Save failed'
    await t.own.saveMyInfo()
    expect(t.services.updateVipProfile).not.toHaveBeenCalled()
    expect(t.io.sent).toEqual([])
    expect(t.m.infoError).toBe('')
  })

  it('saving sends the changed fields with the VIP token and tells the room what it shows', async () => {
    const t = await openOwn()
    Object.assign(t.m.infoEdit, { about: '', work: 'Radio' })
    await Promise.all([t.own.saveMyInfo(), t.own.saveMyInfo()])
    expect(t.services.updateVipProfile).toHaveBeenCalledTimes(1)
    expect(t.services.updateVipProfile).toHaveBeenCalledWith(1, { about: '', work: 'Radio' }, { vipToken: 'vip-token' })
    expect(t.io.payloads('chat:vip-profile-update')).toEqual([{ about: null }])
    expect(t.m.profile).toMatchObject({ about: '', work: 'Radio' })
    expect(t.notify.success).toHaveBeenCalledWith('chat.room.toast.profileUpdated', 'chat.room.toast.profileUpdatedBody')
  })

  it.each([
    ['the service’s sentence', { response: { data: { message: 'bio is too long (max 50).' } }, message: 'Request failed' }, 'bio is too long (max 50).'],
    ['no sentence at all', {}, 'Save failed'],
  ])('a failed save shows %s and keeps the edit', async (_case, error, shown) => {
    const t = await openOwn()
    t.services.updateVipProfile.mockReturnValueOnce(Promise.reject(error))
    t.m.infoEdit.bio = 'x'.repeat(60)
    await t.own.saveMyInfo()
    expect(t.m).toMatchObject({ infoError: shown, infoSaving: false })
    expect(t.m.infoEdit.bio).toHaveLength(60)
    expect(t.io.sent).toEqual([])
  })

  it('changes the password with the trimmed code and clears the form', async () => {
    const t = await openOwn()
    t.m.security = { code: ' NX-1 ', next: 'abcd', confirm: 'abcd' }
    await t.own.submitSecurityChange()
    expect(t.services.changePasswordByCode).toHaveBeenCalledWith(1, 'NX-1', 'abcd')
    expect(t.m.security).toEqual({ code: '', next: '', confirm: '' })
    t.m.security = { code: 'NX-1', next: 'abc', confirm: 'xyz' }
    await t.own.submitSecurityChange()
    expect(t.m.securityError).toBe('Password must be at least 4 characters.')
    expect(t.services.changePasswordByCode).toHaveBeenCalledTimes(1)
  })
})

describe('the gallery of one’s own profile', () => {
  const photos = (n: number) => Array.from({ length: n }, (_, i) => ({ id: i + 1, image_path: `/uploads/gallery/${i + 1}.png`, title: null }))

  it('refuses a thirteenth photo without uploading', async () => {
    const t = await openOwn({ gallery: photos(12) })
    const { event, input } = pick(png())
    await t.own.onMyProfilePhotoPicked(event)
    expect(t.notify.warning).toHaveBeenCalledWith('chat.room.vipProfile.photoLimitTitle', 'chat.room.vipProfile.photoLimitBody(max=12)')
    expect(t.services.uploadGalleryImage).not.toHaveBeenCalled()
    expect(input.value).toBe('')
  })

  it('uploads the same file picked twice in a row, twice, appending each photo', async () => {
    const t = await openOwn({ gallery: photos(1) })
    const file = png()
    for (let i = 0; i < 2; i++) {
      const { event, input } = pick(file)
      await t.own.onMyProfilePhotoPicked(event)
      expect(input.value).toBe('')
    }
    expect(t.services.uploadGalleryImage).toHaveBeenCalledTimes(2)
    const form = t.services.uploadGalleryImage.mock.calls[0][0]
    expect((form.get('image') as File).name).toBe('me.png')
    expect(t.services.customerAddGalleryImage).toHaveBeenCalledWith(1, { image_path: '/uploads/gallery/new.png', title: null }, { vipToken: 'vip-token' })
    expect(t.own.myProfilePhotoCount.value).toBe(3)
    expect(t.io.sent).toEqual([])
  })

  it.each([
    ['an answer without a path', () => answer({ success: true }), 'No upload path returned'],
    ['a refusal', () => Promise.reject({ response: { data: { message: 'Upload the picture first.' } } }), 'Upload the picture first.'],
  ])('%s fails the upload with its reason', async (_case, reply, reason) => {
    const t = await openOwn()
    t.services.uploadGalleryImage.mockImplementationOnce(reply as never)
    await t.own.onMyProfilePhotoPicked(pick(png()).event)
    expect(t.notify.error).toHaveBeenCalledWith('chat.room.toast.uploadFailed', reason)
    expect(t.services.customerAddGalleryImage).not.toHaveBeenCalled()
    expect(t.m.uploadingPhoto).toBe(false)
  })

  it('a photo set as the picture and then deleted clears the picture and tells the room', async () => {
    const t = await openOwn({ gallery: photos(2) })
    const [first] = t.m.profile!.gallery!
    await t.own.setGalleryPhotoAsAvatar(first)
    expect(t.m.profile?.logo).toBe('/uploads/gallery/1.png')
    await t.own.deleteGalleryPhoto(first)
    expect(t.services.deleteGalleryImage).toHaveBeenCalledWith(1)
    expect(t.services.updateVipProfile.mock.calls.map((call) => call[1])).toEqual([{ logo: '/uploads/gallery/1.png' }, { logo: null }])
    expect(t.io.payloads('chat:vip-profile-update')).toEqual([{ logo: '/uploads/gallery/1.png' }, { logo: null }])
    expect(t.m.profile).toMatchObject({ logo: null })
    expect(t.m.profile?.gallery?.map((p) => p.id)).toEqual([2])
    expect(t.m.photoActionPending).toBe(0)
  })

  it('deleting another photo leaves the picture alone; a failure says so and keeps the photo', async () => {
    const t = await openOwn({ gallery: photos(2), logo: '/uploads/gallery/1.png' })
    t.services.deleteGalleryImage.mockReturnValueOnce(Promise.reject(new Error('500')))
    await t.own.deleteGalleryPhoto(t.m.profile!.gallery![1])
    expect(t.notify.error).toHaveBeenCalledWith('chat.room.toast.actionFailed', 'chat.room.toast.couldNotDeletePhoto')
    await t.own.deleteGalleryPhoto(t.m.profile!.gallery![1])
    expect(t.m.profile?.gallery?.map((p) => p.id)).toEqual([1])
    expect(t.services.updateVipProfile).not.toHaveBeenCalled()
    expect(t.io.sent).toEqual([])
  })
})
