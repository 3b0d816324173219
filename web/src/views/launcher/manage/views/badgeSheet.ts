// The accounts table's permission badges. A table of 60 accounts holds 900 badges; they are written as markup
// from strings made once per language, and their pictures are one stylesheet rule per badge made from the badge
// table itself, so that a table renders within a frame (900 image sources, or 900 elements built one by one,
// cost several frames).
import { PERMISSION_BADGES, type PermissionBadge, type PermissionName } from '../rules/permissions'

const SHEET_ID = 'rm-perm-badge-pictures'

const iconClass = (key: string) => `rm-perm-icon--${key}`

export function installBadgeSheet(doc: Document = document): void {
  if (doc.getElementById(SHEET_ID)) return
  const style = doc.createElement('style')
  style.id = SHEET_ID
  // The badge table is the product's own: its keys and paths need no escaping in a stylesheet.
  style.textContent = badgeRules()
  doc.head.append(style)
}

export const badgeRules = () => PERMISSION_BADGES.map((b) => `.${iconClass(b.key)}{background-image:url("${b.icon}")}`).join('\n')

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }
export const escapeHtml = (text: string) => text.replace(/[&<>"']/g, (c) => ESCAPES[c])

export interface BadgeCell {
  key: PermissionName
  on: string
  off: string
}

/** Each badge's markup, switched on and off, with its label as tooltip and as the picture's name. */
export function badgeCells(badges: readonly PermissionBadge[], label: (badge: PermissionBadge) => string): BadgeCell[] {
  return badges.map((badge) => {
    const text = escapeHtml(label(badge))
    const classes = `rm-perm-badge rm-perm-${badge.theme} ${iconClass(badge.key)}`
    const span = (extra: string) => `<span role="img" class="${classes}${extra}" title="${text}" aria-label="${text}"></span>`
    return { key: badge.key, on: span(''), off: span(' rm-perm-badge--off') }
  })
}
