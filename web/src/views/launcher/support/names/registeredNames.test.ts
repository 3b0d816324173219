import { afterEach, beforeEach, describe, expect, it } from 'vitest'
import { getImageUrl } from '@/api'
import { i18n } from '@/shell/locale'
import { DEFAULT_VIP_AVATAR } from '../../celebrities/celebrityRules'
import { onlineConfirm, runOnlineConfirm } from '../../shared/onlineConfirm'
import { queuedNotices, resetAccountWorld, settle } from '../../testing/fakeCustomerServices'
import { fakeServices, ok, pending, refused, status, type Script } from '../../testing/fakeServices'
import { MAX_PHOTO_BYTES, namePasswordFailureText, ownNameRows, uploadRefusal } from './namesRules'
import { createRegisteredNames } from './registeredNames'
import type { NameServices } from './nameServices'

type Name = keyof NameServices

const NAMES = [
  { id: 1, user_id: 1, vip_name: 'Nora', logo: '/uploads/vip/1.svg', expiry_date: '2026-03-05', about: 'Always here', bio: 'Music', views: 1840 },
  { id: 2, user_id: 1, vip_name: 'Mira', logo: null, expiry_date: null },
  { id: 3, user_id: 2, vip_name: 'Zain' },
]

const DEFAULTS: Record<Name, unknown> = {
  getAllVipProfiles: NAMES,
  getVipProfileById: { ...NAMES[0], gallery: [{ id: 11, image_path: '/uploads/gallery/1-1.svg' }, { id: 12, image_path: '/uploads/gallery/1-2.svg' }] },
  updateVipProfile: { success: true },
  uploadGalleryImage: { success: true, path: '/uploads/gallery/new.png' },
  addGalleryImage: { success: true },
  getGallery: [
    { id: 11, image_path: '/uploads/gallery/1-1.svg' },
    { id: 12, image_path: '/uploads/gallery/1-2.svg' },
  ],
  deleteGalleryImage: { success: true },
  customerChangePassword: { success: true },
}

const picture = (name = 'photo.png', size = 2048, type = 'image/png') => {
  const file = new File(['x'], name, { type })
  Object.defineProperty(file, 'size', { value: size })
  return file
}

/** The change event of a file picker holding `file`. */
function picked(file: File) {
  const input = document.createElement('input')
  input.type = 'file'
  Object.defineProperty(input, 'files', { value: [file] })
  return { target: input } as unknown as Event
}

async function setup(script: Script<Name> = {}, open: number | null = 1) {
  localStorage.setItem('customerId', '1')
  const fake = fakeServices<Name, NameServices>(DEFAULTS, script)
  const names = createRegisteredNames({ services: fake.services })
  await names.showList()
  if (open !== null) await names.selectProfile(open)
  return { names, fake }
}

beforeEach(() => resetAccountWorld())
afterEach(() => {
  i18n.global.locale.value = 'ar'
})

describe('the customer’s names', () => {
  it('only the customer’s own, in the service order, each with its picture and expiry', () => {
    const rows = ownNameRows(NAMES, '1')
    expect(rows.map((r) => [r.username, r.image, r.expiryDate])).toEqual([
      ['Nora', '/uploads/vip/1.svg', '05/03/2026'],
      ['Mira', DEFAULT_VIP_AVATAR, 'No expiry date'],
    ])
    expect(ownNameRows(NAMES, null)).toEqual([])
    expect(ownNameRows('nothing', '1')).toEqual([])
  })

  it('opening a name fills the form and the gallery; the list tab goes back to the list', async () => {
    const { names } = await setup()
    expect(names.profilePage.value).toBe('landing')
    expect([names.profileForm.aboutMe, names.profileForm.bio]).toEqual(['Always here', 'Music'])
    expect(names.galleryImages.value).toEqual(['/uploads/gallery/1-1.svg', '/uploads/gallery/1-2.svg'])
    names.profilePage.value = 'gallery'
    await names.showList()
    expect(names.profilePage.value).toBe('profiles-list')
  })

  it('saving the details keeps the name and shows the new values on the landing page', async () => {
    const { names, fake } = await setup()
    names.profilePage.value = 'edit'
    Object.assign(names.profileForm, { bio: 'Poetry', aboutMe: 'Night owl', work: 'Host' })
    await names.handleProfileUpdate()
    expect(fake.argsOf('updateVipProfile')[0]).toEqual([
      1,
      expect.objectContaining({ vip_name: 'Nora', bio: 'Poetry', about: 'Night owl', work: 'Host' }),
    ])
    expect(names.profilePage.value).toBe('landing')
    expect([names.activeProfile.value?.bio, names.activeProfile.value?.details.aboutMe]).toEqual(['Poetry', 'Night owl'])
    expect(queuedNotices()).toEqual([['success', 'Success', 'Profile updated successfully!']])
  })
})

describe('the gallery belongs to the open name', () => {
  it('opening B after A never shows A’s pictures, also when B’s answer comes first or fails', async () => {
    const slowA = pending()
    const { names } = await setup({ getVipProfileById: [slowA.reply, 'network'] }, null)
    const openingA = names.selectProfile(1)
    await names.selectProfile(2)
    slowA.resolve(DEFAULTS.getVipProfileById)
    await openingA
    expect([names.activeProfileId.value, names.galleryImages.value]).toEqual([2, []])
  })

  it('sign-out empties the names and the gallery', async () => {
    const { names } = await setup()
    names.forget()
    expect([names.userProfiles.value, names.galleryImages.value, names.activeProfileId.value]).toEqual([[], [], null])
  })
})

describe('adding pictures', () => {
  it.each([
    ['at the limit', 12, picture(), 'full'],
    ['5 MiB exactly', 11, picture('big.png', MAX_PHOTO_BYTES), null],
    ['one byte more', 11, picture('big.png', MAX_PHOTO_BYTES + 1), 'tooLarge'],
    ['not a picture', 0, picture('notes.txt', 10, 'text/plain'), 'notImage'],
  ])('%s', (_, count, file, refusal) => {
    expect(uploadRefusal(file, count)).toBe(refusal)
  })

  it('a new picture comes first; uploads run one at a time', async () => {
    const upload = pending()
    const { names, fake } = await setup({ uploadGalleryImage: [upload.reply, ok({ path: '/uploads/gallery/second.png' })] })
    const first = names.handleImageUpload(picked(picture('a.png')))
    await names.handleImageUpload(picked(picture('b.png')))
    upload.resolve({ path: '/uploads/gallery/new.png' })
    await first
    expect(fake.argsOf('uploadGalleryImage')).toHaveLength(1)
    expect(fake.argsOf('addGalleryImage')).toEqual([[{ vip_profile_id: 1, image_path: '/uploads/gallery/new.png', title: 'a.png' }]])
    expect(names.galleryImages.value[0]).toBe('/uploads/gallery/new.png')
    expect(queuedNotices().map(([, , text]) => text)).toEqual(['Uploading image...', 'Image added successfully!'])
  })

  it('a refusal names its step and the service’s reason; a thirteenth picture is refused before any request', async () => {
    const { names, fake } = await setup({
      uploadGalleryImage: [status(415, { message: 'Only images.' }), ok({ path: '/uploads/gallery/x.png' })],
      addGalleryImage: refused('GALLERY_FULL', { message: 'Full.' }),
    })
    await names.handleImageUpload(picked(picture()))
    await names.handleImageUpload(picked(picture()))
    names.galleryImages.value = Array.from({ length: 12 }, (_, i) => `/uploads/gallery/${i}.png`)
    await names.handleImageUpload(picked(picture()))
    expect(queuedNotices().map(([, , text]) => text)).toEqual([
      'Uploading image...',
      'Upload failed: \u2068Only images.\u2069',
      'Uploading image...',
      'Failed to add to gallery: \u2068Full.\u2069',
      'Photo limit reached (12). Delete an image before uploading another.',
    ])
    expect(fake.argsOf('uploadGalleryImage')).toHaveLength(2)
  })
})

describe('deleting and choosing pictures', () => {
  it('a picture is deleted through its gallery entry, and only then leaves the grid', async () => {
    const { names, fake } = await setup()
    names.deleteImage(1)
    expect([onlineConfirm.title, onlineConfirm.message]).toEqual(['Confirm', 'Are you sure you want to delete this image?'])
    runOnlineConfirm()
    await settle()
    expect(fake.argsOf('deleteGalleryImage')).toEqual([[12]])
    expect(names.galleryImages.value).toEqual(['/uploads/gallery/1-1.svg'])
  })

  it('a picture the gallery no longer has is told, and stays', async () => {
    const { names, fake } = await setup({ getGallery: ok([]) })
    names.deleteImage(0)
    runOnlineConfirm()
    await settle()
    expect(fake.called()).not.toContain('deleteGalleryImage')
    expect(queuedNotices().map(([, , text]) => text)).toEqual(['Could not find image in gallery'])
    expect(names.galleryImages.value).toHaveLength(2)
  })

  it('the chosen picture shows at once by its full address, and the previous one returns when the service refuses', async () => {
    const refusal = pending()
    const { names, fake } = await setup({ updateVipProfile: refusal.reply })
    names.setAsProfileImage(0)
    runOnlineConfirm()
    const address = getImageUrl('/uploads/gallery/1-1.svg')
    expect(address.startsWith('http')).toBe(true)
    expect(names.activeProfile.value?.image).toBe(address)
    expect(fake.argsOf('updateVipProfile')).toEqual([[1, { logo: address }]])
    refusal.reject(Object.assign(new Error('x'), { response: { status: 400, data: { message: 'Not yours.' } } }))
    await settle()
    expect(names.activeProfile.value?.image).toBe('/uploads/vip/1.svg')
    expect(queuedNotices().map(([, , text]) => text)).toEqual(['Failed to update profile picture: \u2068Not yours.\u2069'])
  })
})

describe('the name’s password', () => {
  it.each([
    [{ current: '', new: 'a', confirm: 'a' }, 'Please enter your current password'],
    [{ current: 'old', new: '', confirm: '' }, 'Please enter a new password'],
    [{ current: 'old', new: 'next', confirm: 'nest' }, 'New passwords do not match'],
  ])('%j is refused before any request', async (form, refusal) => {
    const { names, fake } = await setup()
    Object.assign(names.passwordForm, form)
    await names.handleProfilePasswordChange()
    expect(queuedNotices().map(([, , text]) => text)).toEqual([refusal])
    expect(fake.called()).not.toContain('customerChangePassword')
  })

  it('a change empties the form and returns to the landing page', async () => {
    const { names, fake } = await setup()
    names.profilePage.value = 'password'
    Object.assign(names.passwordForm, { current: 'nora-vip-1', new: 'abc', confirm: 'abc' })
    await names.handleProfilePasswordChange()
    expect(fake.argsOf('customerChangePassword')).toEqual([[1, 'nora-vip-1', 'abc']])
    expect([names.profilePage.value, names.passwordForm.current]).toEqual(['landing', ''])
    expect(queuedNotices()).toEqual([['success', 'Success', 'Password changed successfully!']])
  })

  it.each([
    ['WRONG_CURRENT_PASSWORD', 'Current password is incorrect.'],
    ['PASSWORD_TOO_SHORT', 'New password must be at least 6 characters.'],
    ['NOT_OWNER', 'You are not the owner of this VIP profile.'],
    ['AUTH_REQUIRED', 'Sign in again to change the password.'],
    ['TOO_MANY_ATTEMPTS', 'Too many requests. Please wait a moment and try again.'],
    ['OTHER', 'Error changing password. Please try again.'],
  ])('refused with %s', (code, text) => {
    expect(namePasswordFailureText({ code })).toBe(text)
  })
})
