// The requests room staff send: removing, muting and banning members, clearing and addressing the room, the
// floor's staff controls, telling the room of account changes, and deciding gated entries.
import { SOCKET_EVENTS as EV } from '../events'
import type { ChannelMutes } from '../model'
import { defineConcern, toNumber, type AckArg } from './concern'

export interface MuteRequest {
  targetClientId: string
  channels: ChannelMutes
  durationSec: number
}

export interface BanRequest {
  targetClientId: string
  banScope: string
  durationSec: number
  reason?: string
  rootTier?: unknown
}

export interface AccountActionNotice {
  username: string
  action: string
  newType?: string
}

export const moderationRequests = defineConcern({
  fields: () => ({}),

  create(ctx) {
    const { roomRequest } = ctx
    return {
      actions: {
        kick: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
          roomRequest(EV.CHAT_KICK_REQUEST, { targetClientId }, ack),
        clearChat: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.CHAT_CLEAR_REQUEST, {}, ack),
        broadcastMessage: <R extends object>(content: string, ack?: AckArg<R>) =>
          roomRequest(EV.CHAT_BROADCAST_REQUEST, { content }, ack),
        sendWarning: <R extends object>(targetClientId: string, content: string, ack?: AckArg<R>) =>
          roomRequest(EV.CHAT_WARNING_SEND, { targetClientId, content }, ack),
        muteUser: <R extends object>(request: MuteRequest, ack?: AckArg<R>) =>
          roomRequest(
            EV.CHAT_MUTE_USER_REQUEST,
            { targetClientId: request?.targetClientId, channels: request?.channels, durationSec: request?.durationSec },
            ack,
          ),
        unmuteUser: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
          roomRequest(EV.CHAT_UNMUTE_USER_REQUEST, { targetClientId }, ack),
        banUser: <R extends object>(request: BanRequest, ack?: AckArg<R>) =>
          roomRequest(
            EV.CHAT_BAN_USER_REQUEST,
            {
              targetClientId: request?.targetClientId,
              banScope: request?.banScope,
              durationSec: request?.durationSec,
              reason: request?.reason,
              rootTier: Boolean(request?.rootTier),
            },
            ack,
          ),

        lowerHandFor: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
          roomRequest(EV.VOICE_ADMIN_LOWER_HAND, { targetClientId }, ack),
        lowerAllHandsBut: <R extends object>(exceptClientIds: string[], ack?: AckArg<R>) =>
          roomRequest(EV.VOICE_ADMIN_LOWER_ALL_BUT, { exceptClientIds }, ack),
        giveMicTo: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
          roomRequest(EV.VOICE_ADMIN_GIVE_MIC, { targetClientId }, ack),
        mergeSpeaker: <R extends object>(targetClientId: string, ack?: AckArg<R>) =>
          roomRequest(EV.VOICE_ADMIN_MERGE_SPEAKER, { targetClientId }, ack),
        takeFloor: <R extends object>(ack?: AckArg<R>) => roomRequest(EV.VOICE_ADMIN_TAKE_FLOOR, {}, ack),
        setSpeakerTime: <R extends object>(value: unknown, ack?: AckArg<R>) =>
          roomRequest(
            EV.VOICE_ADMIN_SET_TIME,
            typeof value === 'object' && value !== null ? value : { durationSec: toNumber(value) },
            ack,
          ),

        broadcastAccountAction: <R extends object>(notice: AccountActionNotice, ack?: AckArg<R>) =>
          roomRequest(
            EV.CHAT_ACCOUNT_ACTION_REQUEST,
            { username: notice?.username, action: notice?.action, newType: notice?.newType },
            ack,
          ),

        // The join gate's decisions come from staff whatever this window's own state.
        approveJoinRequest: <R extends object>(requestId: string, ack?: AckArg<R>) =>
          ctx.emitWith(EV.ROOM_JOIN_APPROVE, { requestId }, ack),
        rejectJoinRequest: <R extends object>(requestId: string, ack?: AckArg<R>) =>
          ctx.emitWith(EV.ROOM_JOIN_REJECT, { requestId }, ack),
      },
    }
  },
})
