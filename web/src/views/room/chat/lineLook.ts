// How a chat line looks: the sender's rank colour and VIP mark (looked up by name among the room's members),
// the text's size, weight and colour, the rich body of messages and notices, and the room's welcome line.
import { computed } from 'vue'
import { getImageUrl } from '@/api'
import { getUserColor, type RoomSession, type RoomUser } from '@/realtime'
import { isCssColour } from '../cssColour'
import { createKeyedLookup } from '../keyedLookup'
import type { ChatEntry } from './chatEntries'
import { isObject, type ChatUser } from './chatTypes'
import { EMOJI_COUNT, parseMessageWithEmojis } from './emoji'
import { bdi, type RichNode } from './richText'

/** The VIP mark of a registered VIP profile whose type has no logo. */
export const VIP_PROFILE_MARK = '/images/crown.png'
const DEFAULT_FONT_SIZE = 14

export interface LineLookDeps {
  store: Pick<RoomSession, 'you' | 'users' | 'design'>
  currentUser(): Pick<ChatUser, 'name' | 'accountType'>
  /** The personal font size in pixels. */
  fontSize(): number
  /** The picture of a member by name (picture 0 for a stranger). */
  profileImage(name: string): string
}

export function createLineLook(deps: LineLookDeps) {
  const { store } = deps

  const memberNamed = createKeyedLookup(
    () => store.users,
    (user: RoomUser) => user.username,
  )

  function getSenderAccountType(name: string | undefined): string {
    const member = name ? memberNamed(name) : undefined
    if (member) return typeof member.type === 'string' ? member.type.toLowerCase() : 'guest'
    if (name && name === deps.currentUser().name) return deps.currentUser().accountType
    return 'guest'
  }

  const vipOf = (name: string | undefined) => {
    const vip = name ? memberNamed(name)?.vip : null
    return isObject(vip) ? vip : null
  }
  const isUserVipAny = (name: string | undefined) => vipOf(name) !== null
  const isUserVipProfile = (name: string | undefined) => vipOf(name)?.typeWeight === 'bold'
  const isUserVipNormalWeight = (name: string | undefined) => isUserVipAny(name) && !isUserVipProfile(name)
  /** The VIP type's logo as an address, or "". */
  const getVipTypeLogo = (name: string | undefined) => {
    const logo = vipOf(name)?.typeLogo
    return typeof logo === 'string' && logo ? getImageUrl(logo) : ''
  }

  /** The sender's name colour: the message's own colour, else the rank colour. */
  function senderColor(entry: ChatEntry): string {
    return entry.textColor && isCssColour(entry.textColor) ? entry.textColor : getUserColor(getSenderAccountType(entry.sender))
  }

  function messageContentStyle(entry: ChatEntry): Record<string, string> {
    const size = Number(deps.fontSize())
    const base = Number.isFinite(size) && size > 0 ? size : DEFAULT_FONT_SIZE
    const style: Record<string, string> = { fontSize: `${entry.textBold ? base - 1 : base}px` }
    if (entry.textColor && isCssColour(entry.textColor)) style.color = entry.textColor
    if (entry.textBold) style.fontWeight = '600'
    return style
  }

  function renderMessageBody(entry: ChatEntry): RichNode[] {
    return entry.isSystemNotification ? (entry.body ?? [entry.content]) : parseMessageWithEmojis(entry.content)
  }

  const welcomeMessageRendered = computed<RichNode[] | null>(() => {
    const welcome = store.design?.welcome
    if (typeof welcome !== 'string' || welcome === '') return null
    const name = store.you?.username ?? ''
    const out: RichNode[] = []
    welcome.split(/%NAME%/i).forEach((part, i) => {
      if (i > 0 && name) out.push(bdi('welcome-name', name))
      out.push(...parseMessageWithEmojis(part, { limit: EMOJI_COUNT, lineBreaks: false }))
    })
    return out
  })

  return {
    memberNamed,
    getSenderAccountType,
    isUserVipAny,
    isUserVipProfile,
    isUserVipNormalWeight,
    getVipTypeLogo,
    senderColor,
    messageContentStyle,
    renderMessageBody,
    welcomeMessageRendered,
    profileImage: (name: string | undefined) => deps.profileImage(name ?? ''),
  }
}

export type LineLook = ReturnType<typeof createLineLook>
