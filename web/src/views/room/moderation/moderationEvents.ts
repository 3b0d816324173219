// What the service tells the page about staff actions: mutes and floor changes that staff made (notices in
// the chat), join requests of a gated room (the join-request card) and a warning sent to this user. The
// handlers live as long as the page's scope.
import { SOCKET_EVENTS as EV, useSocketEvent, type SocketLike } from '@/realtime'
import type { NoticeValues } from '../chat/notices'
import type { GateRequests } from './gateRequests'
import { muteChannelsLabel, muteDurationLabel, type Translate } from './muteTexts'

const DEFAULT_ACTOR = 'an admin'

export interface ModerationEventDeps {
  socket: SocketLike
  t: Translate
  addNotice(type: string, values: NoticeValues): void
  gate: GateRequests
  showReceivedWarning(from: string, content: string): void
  playMention(): void
}

type Payload = Record<string, unknown> | null | undefined

const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function listenToModerationEvents(deps: ModerationEventDeps): void {
  const { t } = deps
  const on = (event: Parameters<typeof useSocketEvent>[0], handler: (payload: Payload) => void) =>
    useSocketEvent<Payload>(event, handler, deps.socket)

  // Mutes that expire, or that the service lifts by itself, name no actor and pass without a notice.
  on(EV.CHAT_USER_MUTES_UPDATED, (p) => {
    const admin = text(p?.actorUsername)
    if (!text(p?.clientId) || !admin) return
    const user = text(p?.targetUsername)
    if (p?.action === 'mute') {
      deps.addNotice('userMuted', {
        admin,
        user,
        channels: muteChannelsLabel(p?.channels as Record<string, boolean> | undefined, t),
        duration: muteDurationLabel(p?.durationSec, t),
      })
    } else if (p?.action === 'unmute') {
      deps.addNotice('userUnmuted', { admin, user })
    }
  })

  // A turn that ran out is the floor's own doing; the room hears only of what staff did.
  on(EV.VOICE_FLOOR_AUDIT, (p) => {
    const action = text(p?.action)
    const admin = text(p?.actorUsername)
    if (!action || action === 'mic-expired' || !admin) return
    deps.addNotice('micAction', { action, admin, target: text(p?.targetUsername) })
  })

  on(EV.ROOM_JOIN_REQUEST_NEW, (p) => deps.gate.add(p))
  on(EV.ROOM_JOIN_REQUEST_CANCELLED, (p) => deps.gate.remove(p?.requestId))

  on(EV.CHAT_WARNING, (p) => {
    const content = text(p?.content)
    if (!content) return
    deps.showReceivedWarning(text(p?.actorUsername) || DEFAULT_ACTOR, content)
    deps.playMention()
  })
}
