// The user's side of the microphone floor: taking and releasing the mic with a short cooldown after losing
// it, giving the floor back when the microphone cannot be opened, muting what the user hears (announced to the
// room once the presses settle), keeping the room audio quiet during a private call, the turn timer and the
// cues played on gaining and losing the floor.
import { computed, effectScope, ref, watch } from 'vue'
import type { AckReply, RoomSession } from '@/realtime'
import type { MicFailureCause, RoomVoiceEngine } from '../voiceEngineBridge'
import type { RoomSounds } from '../shell/useRoomSounds'
import { listenerSpeakerName, micStateOf, micTimer, queuePositionOf, speakerNameForListener } from './floorRules'

export const FLOOR_COOLDOWN_MS = 3000
export const MUTE_SETTLE_MS = 400
/** The snapshot (or a rejoin) fills the speaker list; changes this soon after entering play no cue. */
export const CUE_QUIET_AFTER_ENTRY_MS = 2000

/** The text of the mic-unavailable warning that names why the microphone could not be opened. */
const MIC_FAILURE_KEYS: Readonly<Record<MicFailureCause, string>> = {
  'no-microphone': 'chat.room.toast.micNoMicrophone',
  'permission-refused': 'chat.room.toast.micPermissionRefused',
  'device-busy': 'chat.room.toast.micDeviceBusy',
  unknown: 'chat.room.toast.micUnavailableBody',
}

export type FloorStore = Pick<
  RoomSession,
  | 'state'
  | 'you'
  | 'users'
  | 'micSpeakerIds'
  | 'micQueueIds'
  | 'micSpeakerId'
  | 'micDurationSec'
  | 'micGrantedAt'
  | 'toggleMic'
  | 'releaseMic'
  | 'setMyMute'
>

export interface FloorDeps {
  store: FloorStore
  engine: RoomVoiceEngine
  sounds: Pick<RoomSounds, 'playMicUp' | 'playMicDown'>
  /** True while a private call is in progress (reactive). */
  inCall(): boolean
  warn(title: string, message: string): void
  t(key: string, params?: Record<string, unknown>): string
  now?: () => number
}

export function createFloorControls(deps: FloorDeps) {
  const { store, engine } = deps
  const now = deps.now ?? Date.now
  const scope = effectScope()

  const clock = ref(now())
  const micCooldownUntil = ref(0)
  const isMuted = ref(false)
  let announcedMute = false
  let rememberedMute: boolean | null = null
  let muteTimer: ReturnType<typeof setTimeout> | null = null
  let clockTimer: ReturnType<typeof setInterval> | null = null
  let roomEntryTime = 0

  const ownId = computed(() => store.you?.clientId ?? null)
  const myMicState = computed(() => micStateOf(ownId.value, store.micSpeakerIds, store.micQueueIds))
  const myQueuePosition = computed(() => queuePositionOf(ownId.value, store.micQueueIds))
  const myMutes = computed(() => {
    const m = store.you?.mutes
    return { text: m?.text === true, voice: m?.voice === true, private: m?.private === true, webcam: m?.webcam === true }
  })
  const micCooldownRemainingSec = computed(() => Math.max(0, Math.ceil((micCooldownUntil.value - clock.value) / 1000)))
  const isMicOnCooldown = computed(() => micCooldownRemainingSec.value > 0)
  const timer = computed(() => micTimer(store.micSpeakerId, store.micDurationSec, store.micGrantedAt, clock.value))
  const speakerName = computed(() => speakerNameForListener(store.micSpeakerId, ownId.value, store.users))
  const inCall = computed(() => deps.inCall())

  function startCooldown(ms: number): void {
    // The clock only ticks once a second; a stale reading would show one second too many.
    clock.value = now()
    micCooldownUntil.value = clock.value + ms
  }

  const warnCooldown = (seconds: number) =>
    deps.warn(deps.t('chat.room.toast.micCooldownTitle'), deps.t('chat.room.toast.micCooldownBody', { n: seconds }))

  function toggleMyMic(): void {
    if (!ownId.value) return
    if (isMicOnCooldown.value && myMicState.value !== 'speaker') {
      warnCooldown(micCooldownRemainingSec.value)
      return
    }
    store.toggleMic((reply: AckReply) => {
      if (!reply || reply.ok || !reply.error) return
      const cooldownMs = reply.error.cooldownMs
      if (typeof cooldownMs === 'number' && cooldownMs > 0) {
        startCooldown(cooldownMs)
        warnCooldown(Math.ceil(cooldownMs / 1000))
      } else {
        const message = reply.error.message
        deps.warn(deps.t('chat.room.toast.micUnavailable'), message || deps.t('chat.room.toast.micUnavailableBody'))
      }
    })
  }

  // Holding the floor without a microphone would have the room listen to silence: give the floor back and say why.
  const stopHearingCaptureFailures = engine.onCaptureFailed((cause) => {
    if (myMicState.value !== 'speaker') return
    store.releaseMic()
    deps.warn(deps.t('chat.room.toast.micUnavailable'), deps.t(MIC_FAILURE_KEYS[cause] ?? MIC_FAILURE_KEYS.unknown))
  })

  function applyMute(muted: boolean, announceNow: boolean): void {
    isMuted.value = muted
    engine.setSelfMuted(muted)
    if (announceNow) {
      announcedMute = muted
      store.setMyMute(muted)
    }
  }

  /** Mutes or unmutes the room audio at once; the room hears of it when the presses have settled. */
  function toggleMute(): void {
    applyMute(!isMuted.value, false)
    if (muteTimer !== null) clearTimeout(muteTimer)
    muteTimer = setTimeout(() => {
      muteTimer = null
      if (isMuted.value === announcedMute) return
      announcedMute = isMuted.value
      store.setMyMute(isMuted.value)
    }, MUTE_SETTLE_MS)
  }

  scope.run(() => {
    watch(myMicState, (state, previous) => {
      if (previous === 'speaker' && state !== 'speaker') startCooldown(FLOOR_COOLDOWN_MS)
    })

    // Synchronous, so that every entry is seen even when a rejoin answer follows the drop within one task.
    watch(
      () => store.state,
      (state) => {
        roomEntryTime = state === 'in-room' ? now() : 0
      },
      { immediate: true, flush: 'sync' },
    )

    watch(
      () => store.micSpeakerIds,
      (speakers, previous) => {
        if (roomEntryTime === 0 || now() - roomEntryTime < CUE_QUIET_AFTER_ENTRY_MS) return
        const id = ownId.value
        if (!id) return
        const had = (previous ?? []).includes(id)
        const has = speakers.includes(id)
        if (has && !had) deps.sounds.playMicUp()
        else if (had && !has) deps.sounds.playMicDown()
      },
    )

    // A private call silences the room for its length and then puts the user's own choice back.
    watch(inCall, (active) => {
      try {
        if (active) {
          rememberedMute = isMuted.value
          if (!isMuted.value) applyMute(true, true)
        } else if (rememberedMute !== null) {
          const restored = rememberedMute
          rememberedMute = null
          if (restored !== isMuted.value) applyMute(restored, true)
        }
      } catch {
        // The call goes on whatever the room audio does.
      }
    })
  })

  return {
    myMicState,
    myQueuePosition,
    myMutes,
    isMicOnCooldown,
    micCooldownRemainingSec,
    toggleMyMic,
    isMuted,
    toggleMute,
    inCall,
    micTimerHasSpeaker: computed(() => timer.value.hasSpeaker),
    micTimerIsUnlimited: computed(() => timer.value.unlimited),
    micTimerWarn: computed(() => timer.value.warn),
    micTimerDisplay: computed(() => (timer.value.key ? deps.t(timer.value.key) : timer.value.time)),
    speakerNameForListener: speakerName,
    /** The whole name, for the tooltip of the cut one. */
    speakerFullNameForListener: computed(() => listenerSpeakerName(store.micSpeakerId, ownId.value, store.users)),
    micLevel: computed(() => engine.micLevel),
    /** Starts the one-second clock (page mounted). */
    start(): void {
      if (clockTimer === null) clockTimer = setInterval(() => (clock.value = now()), 1000)
    },
    /** Stops the clock and the pending mute announcement (page unmounted). */
    stop(): void {
      if (clockTimer !== null) clearInterval(clockTimer)
      clockTimer = null
      if (muteTimer !== null) clearTimeout(muteTimer)
      muteTimer = null
      stopHearingCaptureFailures()
      scope.stop()
    },
  }
}

export type FloorControls = ReturnType<typeof createFloorControls>
