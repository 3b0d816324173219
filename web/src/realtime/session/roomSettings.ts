// The room's settings and design: the five sections of the snapshot, each replaced by its event, and the
// requests that change them.
import { SOCKET_EVENTS as EV } from '../events'
import type { RoomAdvanced, RoomDesign, RoomPrivate, RoomVoice, RoomWebcam } from '../model'
import { defineConcern, isObject, type AckArg } from './concern'

export interface RoomSettingsFields {
  design: RoomDesign | null
  voice: RoomVoice | null
  webcam: RoomWebcam | null
  /** The `private` section. */
  privateMessages: RoomPrivate | null
  advanced: RoomAdvanced | null
}

/** Each field with the snapshot's key and event that carry it. */
const SECTIONS = [
  ['design', 'design', EV.ROOM_DESIGN_UPDATED],
  ['voice', 'voice', EV.ROOM_VOICE_UPDATED],
  ['webcam', 'webcam', EV.ROOM_WEBCAM_UPDATED],
  ['privateMessages', 'private', EV.ROOM_PRIVATE_UPDATED],
  ['advanced', 'advanced', EV.ROOM_ADVANCED_UPDATED],
] as const

type Sections = Record<string, unknown>

export const roomSettings = defineConcern({
  fields: (): RoomSettingsFields => ({
    design: null,
    voice: null,
    webcam: null,
    privateMessages: null,
    advanced: null,
  }),

  create(ctx, state) {
    const fields = state as unknown as Sections

    return {
      listen(on) {
        for (const [field, key, event] of SECTIONS) {
          on(event, (payload) => {
            fields[field] = isObject(payload) ? (payload[key] ?? null) : null
          })
        }
      },
      applySnapshot(snapshot) {
        const given = snapshot as Sections
        for (const [field, key] of SECTIONS) fields[field] = given[key] ?? null
      },
      applyRejoin(answer) {
        // Absent sections keep their value.
        const given = answer as Sections
        for (const [field, key] of SECTIONS) if (given[key] !== undefined) fields[field] = given[key]
      },
      clearRoom() {
        for (const [field] of SECTIONS) fields[field] = null
      },
      actions: {
        updateRoomDesign: <R extends object>(design: Partial<RoomDesign>, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.ROOM_DESIGN_UPDATE, { design }, ack),
        updateRoomVoice: <R extends object>(voice: Partial<RoomVoice>, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.ROOM_VOICE_UPDATE, { voice }, ack),
        updateRoomWebcam: <R extends object>(webcam: Partial<RoomWebcam>, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.ROOM_WEBCAM_UPDATE, { webcam }, ack),
        updateRoomPrivate: <R extends object>(section: Partial<RoomPrivate>, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.ROOM_PRIVATE_UPDATE, { private: section }, ack),
        updateRoomAdvanced: <R extends object>(advanced: Partial<RoomAdvanced>, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.ROOM_ADVANCED_UPDATE, { advanced }, ack),
      },
    }
  },
})
