// Placing a private call, from the member menu or from the staff tool bar's call button: both run the same
// checks in the same order, ask first when the user holds the microphone (a call and the floor cannot share
// it), and show the call engine's refusal. The menu always has a member; the tool bar may have none selected.
import type { MemberListDeps } from './memberListTypes'
import type { MemberRow } from './memberRows'

export type CallRefusal = 'alreadyInCall' | 'selectUser' | 'invalidTarget' | 'paused'

export interface CallChecks {
  inCall: boolean
  target: Pick<MemberRow, 'isCurrent'> | null
  paused: boolean
}

/** Why no call may be placed now, the first reason the user is told; null when it may. */
export function callRefusal({ inCall, target, paused }: CallChecks): CallRefusal | null {
  if (inCall) return 'alreadyInCall'
  if (!target) return 'selectUser'
  if (target.isCurrent) return 'invalidTarget'
  if (paused) return 'paused'
  return null
}

/** The warning of each refusal but the pause, whose text is the service's. */
export const CALL_REFUSAL_TEXTS: Readonly<Record<Exclude<CallRefusal, 'paused'>, readonly [string, string]>> = Object.freeze({
  alreadyInCall: ['chat.room.toast.alreadyInCall', 'chat.room.toast.endCurrentCall'],
  selectUser: ['chat.room.toast.selectUser', 'chat.room.toast.selectUserBody'],
  invalidTarget: ['chat.room.toast.invalidTarget', 'chat.room.toast.cannotCallSelf'],
})

export function createCallPlacement(ctx: MemberListDeps) {
  const { store, features, t, warn } = ctx

  function place(target: MemberRow): void {
    const fail = (message: unknown) =>
      warn(t('chat.room.toast.callFailed'), (typeof message === 'string' && message) || t('chat.room.toast.callFailedBody'))
    features.calls
      ?.requestCall(target.id, target.name)
      .then((reply) => {
        if (!reply.ok) fail(reply.message)
      })
      .catch((error: unknown) => fail(error instanceof Error ? error.message : ''))
  }

  /** Checks, asks when needed and places the call to `target` (null: nobody is selected). */
  function callMember(target: MemberRow | null): void {
    const calls = features.calls
    if (!calls) return
    const pause = ctx.callPause()
    const refusal = callRefusal({ inCall: calls.isInCall(), target, paused: pause.paused })
    if (refusal === 'paused') {
      warn(t('chat.room.toast.callFailed'), pause.message || t('systemPause.defaultMessages.voice_call'))
      return
    }
    if (refusal) {
      const [title, body] = CALL_REFUSAL_TEXTS[refusal]
      warn(t(title), t(body))
      return
    }
    const member = target!
    if (ctx.myMicState.value !== 'speaker') {
      place(member)
      return
    }
    // Calling releases the floor: only after the user agreed. Without the confirmation dialog nobody can be
    // asked, and the floor is not given up unasked.
    features.moderation?.confirm({
      title: t('chat.room.toast.onTheMic'),
      message: t('chat.room.toast.callingReleasesMic'),
      actionType: 'warning',
      onConfirm: () => {
        try {
          store.releaseMic()
        } catch {
          // The call is placed even when the release could not be sent.
        }
        place(member)
      },
    })
  }

  return { callMember }
}
