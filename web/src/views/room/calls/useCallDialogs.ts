// The room page's side of private calls: the bindings of the four call dialogs, answering (which gives up the
// room microphone first), the in-call clock, and the notices shown when a call goes away.
//
// The clock ticks once a second only while a call is in progress, and only the in-call window reads it: the
// member list and the rest of the page never redraw for it.
import { computed, onScopeDispose, ref, watch, type Ref } from 'vue'
import type { PrivateCall } from '../media'
import type { MicState } from '../members/memberRows'
import { endNotice, formatCallDuration, rejectionNotice, type CallNotice } from './callRules'

const CLOCK_TICK_MS = 1000

export interface CallDialogDeps {
  engine: PrivateCall
  myMicState: Readonly<Ref<MicState>>
  /** Gives the room microphone back (the store's `releaseMic`). */
  releaseMic(): void
  /** The own kicked or banned alert is up: the room is over, and a call's end needs no notice of its own. */
  removalAlertUp(): boolean
  notify: { warning(title: string, message?: string): void; info(title: string, message?: string): void }
  t(key: string, params?: Record<string, unknown>): string
  now?: () => number
}

export function createCallDialogs(deps: CallDialogDeps) {
  const { engine, t } = deps
  const now = deps.now ?? Date.now

  const amISpeakingOnRoomMic = computed(() => deps.myMicState.value === 'speaker')

  function show(notice: CallNotice | null): void {
    if (!notice) return
    const title = t(notice.title)
    const body = notice.body ? t(notice.body) : undefined
    if (notice.kind === 'warning') deps.notify.warning(title, body)
    else deps.notify.info(title, body)
  }

  // Synchronous, so that every disappearance is seen even when another call starts within the same task.
  watch(
    engine.outgoingCall,
    (current, before) => {
      if (!before || current) return
      const rejection = engine.consumeRejection()
      if (rejection) show(rejectionNotice(rejection.reason))
    },
    { flush: 'sync' },
  )
  watch(
    engine.activeCall,
    (current, before) => {
      if (!before || current?.callId === before.callId) return
      const ended = engine.consumeEndReason()
      if (ended && !deps.removalAlertUp()) show(endNotice(ended.reason))
    },
    { flush: 'sync' },
  )

  // --- the in-call clock ------------------------------------------------------------------------------------
  const clock = ref(now())
  let ticker: ReturnType<typeof setInterval> | null = null
  const stopClock = () => {
    if (ticker !== null) clearInterval(ticker)
    ticker = null
  }
  watch(
    () => engine.activeCall.value !== null,
    (active) => {
      stopClock()
      clock.value = now()
      if (active) ticker = setInterval(() => (clock.value = now()), CLOCK_TICK_MS)
    },
    { immediate: true },
  )
  onScopeDispose(stopClock)

  return {
    incomingCallState: engine.incomingCall,
    outgoingCallState: engine.outgoingCall,
    activeCallState: engine.activeCall,
    callMicMuted: engine.isMicMuted,
    callEndedNotice: engine.endedNotice,
    activeCallDurationDisplay: computed(() => formatCallDuration(engine.activeCall.value?.startedAt, clock.value)),
    amISpeakingOnRoomMic,
    async answerCall(): Promise<void> {
      if (amISpeakingOnRoomMic.value) {
        try {
          deps.releaseMic()
        } catch {
          // The call is answered even when the release could not be sent.
        }
      }
      await engine.acceptCall()
    },
    rejectIncomingCall: () => void engine.rejectCall(),
    endCall: () => void engine.endCall(),
    cancelCall: () => void engine.endCall(),
    toggleCallMicMute: () => engine.toggleMicMute(),
    dismissCallEndedNotice: () => engine.dismissEndedNotice(),
  }
}

export type CallDialogs = ReturnType<typeof createCallDialogs>
