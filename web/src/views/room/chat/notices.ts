// The notices the chat shows about what happened in the room. Each type has its catalogue text and a fixed
// colour; every value (names, texts, labels, amounts) goes in as a text node, user names and admin names in
// spans of their own classes, so a name or a broadcast holding markup shows exactly as written.
import { getImageUrl } from '@/api'
import { textDirection } from '@/shell/bidi'
import { isCountLabel } from '@/shell/countWord'
import { div, fillText, span, type RichNode, type Translate } from './richText'

export type PointsTier = 'mini' | 'normal' | 'epic' | 'legendary'

export interface NoticeValues {
  user?: string
  admin?: string
  /** micAction: the member acted on; empty when none is named. */
  target?: string
  /** message: the broadcast text; any other type: the whole notice. */
  text?: string
  /** vipJoin: the VIP type's name and logo. */
  typeName?: string
  typeLogo?: string | null
  /** account and micAction: what was done. */
  action?: string
  /** pointsTransfer */
  from?: string
  to?: string
  amount?: number
  /** userMuted: labels made by moderation; absent or empty when not given. */
  channels?: string
  duration?: string
}

export const NOTICE_COLOURS: Readonly<Record<string, string>> = Object.freeze({
  join: '#27ae60',
  vipJoin: '#fff',
  exit: '#E74C3C',
  kick: '#F39C12',
  ban: '#C0392B',
  message: '#3498DB',
  clear: '#7D3C98',
  account: '#27ae60',
  roomSettings: '#1e40af',
  profileView: '#8b5cf6',
  profileLike: '#dc2626',
  pointsTransfer: '#fff',
  logsCleared: '#7D3C98',
  reportsCleared: '#7D3C98',
  userMuted: '#92400e',
  userUnmuted: '#16a34a',
  micAction: '#1e40af',
})
const OTHER_COLOUR = '#7F8C8D'

export const noticeColour = (type: string) => NOTICE_COLOURS[type] ?? OTHER_COLOUR

/** A notice of a type of ours is a catalogue sentence; any other type shows the service's own text. */
export const isOwnSentence = (type: string | undefined): boolean =>
  typeof type === 'string' && Object.prototype.hasOwnProperty.call(NOTICE_COLOURS, type)

export function pointsTier(amount: number): PointsTier {
  if (amount < 50) return 'mini'
  if (amount < 100) return 'normal'
  if (amount < 200) return 'epic'
  return 'legendary'
}

const TIER_COUNTS: Readonly<Record<PointsTier, { sparkles: number; coins: number; confetti: number }>> = Object.freeze({
  mini: { sparkles: 3, coins: 0, confetti: 0 },
  normal: { sparkles: 8, coins: 4, confetti: 0 },
  epic: { sparkles: 8, coins: 6, confetti: 0 },
  legendary: { sparkles: 10, coins: 8, confetti: 5 },
})
const COINS = ['💰', '🪙', '💰', '🪙', '✨', '🌟', '⭐', '💎']
const CONFETTI = ['🎉', '🎊', '🎉', '🎊', '🎉']

const KEY = (name: string) => `chat.room.notify.${name}`
const userName = (name: string | undefined) => span('notification-username', name ?? '')
const adminName = (name: string | undefined) => span('notification-admin', name ?? '')

const indexed = (count: number, base: string, glyph: (i: number) => string): RichNode[] =>
  Array.from({ length: count }, (_, i) => span(`${base} ${base}--${i}`, glyph(i)))

const MIC_TEXTS: Readonly<Record<string, string>> = Object.freeze({
  'lower-hand': 'micLowerHand',
  'take-floor': 'micTakeFloor',
  'give-mic': 'micGiveMic',
  'mic-expired': 'micExpired',
  'update-time': 'micUpdateTime',
  'unlimited-time': 'micUnlimitedTime',
  'merge-speaker': 'micMergeSpeaker',
})

const ACCOUNT_TEXTS: Readonly<Record<string, string>> = Object.freeze({
  added: 'accountAdded',
  updated: 'accountUpdated',
  deleted: 'accountDeleted',
})

function vipJoinBody(v: NoticeValues, t: Translate): RichNode[] {
  const logo = v.typeLogo ? getImageUrl(v.typeLogo) : ''
  const icon = logo
    ? ({ tag: 'img', class: 'vip-join-logo', src: logo, alt: '' } as const)
    : span('vip-join-crown', '👑')
  return [
    div(
      'vip-join-banner',
      ...indexed(8, 'vip-join-sparkle', () => '✦'),
      div('vip-join-icon', icon),
      div('vip-join-headline', ...fillText(t, KEY('joinVip'), { user: span('vip-join-name', v.user ?? '') })),
      div('vip-join-sub', ...fillText(t, KEY('joinVipSub'), { type: v.typeName ?? '' })),
    ),
  ]
}

function pointsBody(v: NoticeValues, tier: PointsTier, t: Translate): RichNode[] {
  const counts = TIER_COUNTS[tier]
  const points = v.amount ?? 0
  const amount = span('points-transfer-amount', String(points))
  const word = t(KEY('pointsTransferUnit'), {}, points)
  const unit = span('points-transfer-amount-unit', word)
  return [
    div(
      'points-transfer-banner',
      ...indexed(counts.sparkles, 'points-transfer-sparkle', () => '✦'),
      ...indexed(counts.coins, 'points-transfer-coin', (i) => COINS[i]),
      ...indexed(counts.confetti, 'points-transfer-confetti', (i) => CONFETTI[i]),
      div('points-transfer-icon', '🎁'),
      div(
        'points-transfer-text',
        span('points-transfer-name', v.from ?? ''),
        ' ',
        span('points-transfer-verb', t(KEY('pointsTransferVerb'))),
        ' ',
        span('points-transfer-name', v.to ?? ''),
        ' ',
        ...(isCountLabel(word) ? [unit, ' ', amount] : [amount, ' ', unit]),
      ),
    ),
  ]
}

function micBody(v: NoticeValues, t: Translate): RichNode[] {
  const target = userName(v.target)
  const admin = adminName(v.admin)
  if (v.action === 'lower-all-but') {
    return v.target ? fillText(t, KEY('micLowerAllBut'), { admin, target }) : fillText(t, KEY('micLowerAll'), { admin })
  }
  return fillText(t, KEY(MIC_TEXTS[v.action ?? ''] ?? 'micGeneric'), { admin, target })
}

export interface NoticeContent {
  body: RichNode[]
  textColor: string
  pointsTier?: PointsTier
  /** The direction of the language the notice was written in; it keeps it after the window switches language. */
  dir: 'ltr' | 'rtl'
}

/** The direction the catalogue behind `t` writes in. */
export const catalogueDirection = (t: Translate): 'ltr' | 'rtl' => (textDirection(t(KEY('systemNotification'))) === 'rtl' ? 'rtl' : 'ltr')

/** The content of a notice of `type`. */
export function buildNotice(type: string, v: NoticeValues, t: Translate): NoticeContent {
  return { ...noticeBody(type, v, t), dir: catalogueDirection(t) }
}

function noticeBody(type: string, v: NoticeValues, t: Translate): Omit<NoticeContent, 'dir'> {
  const user = userName(v.user)
  const admin = adminName(v.admin)
  const textColor = noticeColour(type)
  const text = (name: string, slots: Record<string, RichNode | RichNode[]> = {}) => ({
    body: fillText(t, KEY(name), slots),
    textColor,
  })
  switch (type) {
    case 'join':
    case 'exit':
    case 'profileView':
    case 'profileLike':
      return text(type, { user })
    case 'kick':
    case 'ban':
    case 'userUnmuted':
      return text(type, { user, admin })
    case 'clear':
    case 'roomSettings':
    case 'logsCleared':
    case 'reportsCleared':
      return text(type, { admin })
    case 'vipJoin':
      return { body: vipJoinBody(v, t), textColor }
    case 'message':
      return {
        body: [
          span('notification-message-title', ...fillText(t, KEY('publicMessageTitle'), { admin })),
          div('notification-message-content', v.text ?? ''),
        ],
        textColor,
      }
    case 'account':
      return text(ACCOUNT_TEXTS[v.action ?? ''] ?? 'accountUpdated', { user, admin })
    case 'userMuted':
      return text('userMuted', {
        admin,
        user,
        channels: v.channels ? [span('mute-channels-tag', v.channels)] : [],
        duration: v.duration ? [span('mute-duration-tag', v.duration)] : [],
      })
    case 'micAction':
      return { body: micBody(v, t), textColor }
    case 'pointsTransfer': {
      const tier = pointsTier(v.amount ?? 0)
      return { body: pointsBody(v, tier, t), textColor, pointsTier: tier }
    }
    default:
      return { body: [v.text ? v.text : t(KEY('systemNotification'))], textColor }
  }
}
