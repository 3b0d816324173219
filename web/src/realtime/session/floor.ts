// The microphone floor as the service reports it (speakers, their producers, the queue, the turn), and the
// member's own floor requests: take or release the mic and announce muting the room's audio. What staff do
// to the floor is moderation's (./moderation.ts).
import { SOCKET_EVENTS as EV } from '../events'
import type { VoiceFloor } from '../model'
import { emptyMicFloor, readVoiceFloor, type MicFloor } from '../voiceFloor'
import { defineConcern, isObject, type AckArg } from './concern'

export const micFloor = defineConcern({
  fields: (): MicFloor => emptyMicFloor(),

  create(ctx, state) {
    function applyVoiceFloor(record: VoiceFloor): void {
      Object.assign(state, readVoiceFloor(record))
    }

    /** A floor event's payload; an empty one says nothing and is ignored. */
    function applyFloorPayload(payload: unknown): void {
      if (!isObject(payload) || Object.keys(payload).length === 0) return
      applyVoiceFloor(payload as VoiceFloor)
    }

    return {
      listen(on) {
        on(EV.VOICE_FLOOR_STATE, applyFloorPayload)
      },
      applySnapshot(snapshot) {
        if (isObject(snapshot.voiceFloor)) applyVoiceFloor(snapshot.voiceFloor)
        else Object.assign(state, emptyMicFloor())
      },
      applyRejoin(answer) {
        applyFloorPayload(answer.voiceFloor)
      },
      clearRoom() {
        // Only these floor fields; the next snapshot replaces the rest.
        state.micSpeakerId = null
        state.micQueueIds = []
        state.micGrantedAt = null
        state.micDurationSec = 0
        state.micProducerId = null
      },
      actions: {
        applyVoiceFloor,
        toggleMic: <R extends object>(ack?: AckArg<R>) => ctx.roomRequest(EV.VOICE_REQUEST_MIC, {}, ack),
        releaseMic: <R extends object>(ack?: AckArg<R>) => ctx.roomRequest(EV.VOICE_RELEASE_MIC, {}, ack),
        setMyMute: <R extends object>(muted: unknown, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.VOICE_MUTE_TOGGLE, { muted: Boolean(muted) }, ack),
      },
    }
  },
})
