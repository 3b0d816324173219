// Points sent to another member from inside the room. Unlike every other request, one made outside the room
// is answered at once with NOT_IN_ROOM, so the dialog that sent it can say so.
import { FURTHER_ERROR_CODES, SOCKET_EVENTS as EV } from '../events'
import { defineConcern, toNumber, type AckArg } from './concern'

/** The longest note a point transfer carries. */
const POINTS_NOTE_MAX = 255

export interface PointsTransfer {
  targetClientId: string
  amount: unknown
  note?: unknown
  showInRoom?: unknown
}

/** The first `max` UTF-16 units, without leaving half of a surrogate pair at the end. */
function cutText(text: string, max: number): string {
  if (text.length <= max) return text
  const cut = text.slice(0, max)
  const last = cut.charCodeAt(cut.length - 1)
  return last >= 0xd800 && last <= 0xdbff ? cut.slice(0, -1) : cut
}

export const pointsRequests = defineConcern({
  fields: () => ({}),

  create(ctx) {
    return {
      actions: {
        sendPoints<R extends object>(transfer: PointsTransfer, ack?: AckArg<R>): void {
          if (!ctx.inRoom()) {
            if (typeof ack === 'function') {
              ack({ ok: false, error: { code: FURTHER_ERROR_CODES.NOT_IN_ROOM, message: 'You are not in a room.' } })
            }
            return
          }
          const note = transfer?.note
          ctx.emitWith(
            EV.CHAT_POINTS_TRANSFER_REQUEST,
            {
              targetClientId: transfer?.targetClientId,
              amount: toNumber(transfer?.amount),
              note: typeof note === 'string' ? cutText(note, POINTS_NOTE_MAX) : '',
              showInRoom: Boolean(transfer?.showInRoom),
            },
            ack,
          )
        },
      },
    }
  },
})
