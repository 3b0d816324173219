import { afterEach, describe, expect, it } from 'vitest'
import { i18n } from '@/shell/locale'
import { accountTypeKey, formatAccountType, getUserColor, isStaffType, normalizeAccountType } from './accountType'
import { availablePermissions } from './model'

describe('getUserColor', () => {
  it.each([
    ['owner', '#ca0404'],
    ['roomowner', '#ca0404'],
    ['ROOT', '#FF8C00'],
    ['master', '#ca0404'],
    ['MasterGirl', '#ff33eb'],
    ['superadmin', '#279002'],
    ['Admin', '#1b0ebe'],
    ['member', '#7D3C98'],
    ['registered', '#333333'],
    ['guest', '#000000'],
    ['vip', '#333333'],
    ['', '#1f0004'],
    [null, '#1f0004'],
  ])('%s → %s', (type, colour) => {
    expect(getUserColor(type)).toBe(colour)
  })
})

describe('the rank a type counts as', () => {
  it.each([
    ['Admin', 'admin', true],
    ['MASTERGIRL', 'mastergirl', true],
    ['owner', 'owner', false],
    ['member', 'member', false],
    ['vip', 'guest', false],
    [undefined, 'guest', false],
  ])('%s counts as %s (staff: %s)', (type, rank, staff) => {
    expect(normalizeAccountType(type)).toBe(rank)
    expect(isStaffType(type)).toBe(staff)
  })
})

describe('formatAccountType', () => {
  afterEach(() => {
    i18n.global.locale.value = 'ar'
  })

  it.each([
    ['owner', 'Room Owner', 'مالك الغرفة'],
    ['root', 'Root', 'روت'],
    ['master', 'Master', 'ماستر'],
    ['mastergirl', 'Master (Girl)', 'ماسترة'],
    ['SuperAdmin', 'Super Admin', 'سوبر ادمن'],
    ['Admin', 'Admin', 'ادمن'],
    ['member', 'Member', 'عضو'],
    ['registered', 'Registered', 'مسجّل'],
    ['guest', 'User', 'مستخدم'],
    ['vip', 'User', 'مستخدم'],
    ['', 'User', 'مستخدم'],
  ])('%s reads "%s" / "%s"', (type, english, arabic) => {
    i18n.global.locale.value = 'en'
    expect(formatAccountType(type)).toBe(english)
    i18n.global.locale.value = 'ar'
    expect(formatAccountType(type)).toBe(arabic)
  })

  it('leaves guests and unknown types without a key of their own, for the launcher to name', () => {
    expect(accountTypeKey('guest')).toBeNull()
    expect(accountTypeKey('roomowner')).toBeNull()
    expect(accountTypeKey('ADMIN')).toBe('chat.room.accountType.admin')
  })
})

describe('availablePermissions', () => {
  it('lists the 16 permission keys once each, frozen', () => {
    expect(availablePermissions).toHaveLength(16)
    expect(new Set(availablePermissions).size).toBe(16)
    expect(availablePermissions).toContain('manageMasters')
    expect(Object.isFrozen(availablePermissions)).toBe(true)
  })
})
