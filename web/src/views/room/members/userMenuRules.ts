// The rules of the member menu: when a right click opens it, where it opens, which items it shows, and the
// checks before a private conversation. Pure functions, so each rule is a row of a table in the tests.
import type { MemberMutes, MemberRow } from './memberRows'

/** Below this many pixels between the pointer and the window's bottom, the menu opens upward. */
export const MENU_ROOM_BELOW = 340
const MENU_GAP_ABOVE_POINTER = 6

/** A plain member's own row opens no menu; staff and bold VIPs get one on their own row too. */
export function mayOpenUserMenu(row: Pick<MemberRow, 'isCurrent' | 'isVipProfile'>, ownRank: number): boolean {
  return !(row.isCurrent && ownRank < 2 && !row.isVipProfile)
}

export interface MenuPlacement {
  style: { left: string; top?: string; bottom?: string }
  opensUpward: boolean
}

export function userMenuPlacement(x: number, y: number, windowHeight: number): MenuPlacement {
  if (windowHeight - y < MENU_ROOM_BELOW) {
    const bottom = Math.max(0, windowHeight - y + MENU_GAP_ABOVE_POINTER)
    return { style: { left: `${x}px`, bottom: `${bottom}px` }, opensUpward: true }
  }
  return { style: { left: `${x}px`, top: `${y}px` }, opensUpward: false }
}

export type UserMenuItem =
  | 'privateChat'
  | 'sendPoints'
  | 'voiceCall'
  | 'viewWebcam'
  | 'viewProfile'
  | 'mention'
  | 'ignore'
  | 'adminMenu'

/** Which later features are present in this window; an item of an absent feature is not offered. */
export interface MenuFeatures {
  privateChat: boolean
  sendPoints: boolean
  voiceCall: boolean
  viewWebcam: boolean
  viewProfile: boolean
  mention: boolean
  adminMenu: boolean
}

export interface MenuContext {
  ownRank: number
  isCurrentUserVip: boolean
  features: MenuFeatures
}

type Target = Pick<MemberRow, 'isCurrent' | 'vipId' | 'broadcastingWebcam'>

/** `canSendPointsFromMenu`: another member with a VIP profile, and the user has one too. */
export const canSendPoints = (target: Target, isCurrentUserVip: boolean) =>
  !target.isCurrent && target.vipId !== null && isCurrentUserVip

/** `canShowAdminMenu`. */
export const canShowAdminMenu = (ownRank: number) => ownRank >= 2

/** The items of the menu for a target, in the menu's order. */
export function userMenuItems(target: Target, ctx: MenuContext): UserMenuItem[] {
  const other = !target.isCurrent
  const shown: Array<[UserMenuItem, boolean]> = [
    ['privateChat', other && ctx.features.privateChat],
    ['sendPoints', canSendPoints(target, ctx.isCurrentUserVip) && ctx.features.sendPoints],
    ['voiceCall', other && ctx.features.voiceCall],
    ['viewWebcam', other && target.broadcastingWebcam && ctx.features.viewWebcam],
    ['viewProfile', target.vipId !== null && ctx.features.viewProfile],
    ['mention', other && ctx.features.mention],
    ['ignore', other],
    ['adminMenu', canShowAdminMenu(ctx.ownRank) && ctx.features.adminMenu],
  ]
  return shown.filter(([, on]) => on).map(([item]) => item)
}

export type PrivateRefusal = 'privateBlocked' | 'userUnavailable' | null

/** Why a private conversation cannot start: the user is muted from private messages, or the member is. */
export function privateChatRefusal(ownMutes: Pick<MemberMutes, 'private'>, target: Pick<MemberRow, 'mutes'>): PrivateRefusal {
  if (ownMutes.private) return 'privateBlocked'
  if (target.mutes?.private) return 'userUnavailable'
  return null
}

/** The composer's text with a mention of `name` appended: trailing spaces dropped, one space between. */
export function withMention(text: string, name: string): string {
  const kept = text.replace(/\s+$/, '')
  return `${kept}${kept ? ' ' : ''}@${name} `
}
