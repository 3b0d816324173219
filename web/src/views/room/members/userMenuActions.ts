// What the member menu's items do. Items that belong to later features (private chat, points, calls, webcams,
// profiles, the composer) act through the room's feature registry; the menu offers them only when present.
import { nextTick, type Ref } from 'vue'
import type { MemberListDeps } from './memberListTypes'
import type { MemberRow } from './memberRows'
import { privateChatRefusal, withMention } from './userMenuRules'

export interface MenuActionContext extends MemberListDeps {
  ownMutes: Ref<{ private: boolean }>
  menuTarget: Ref<MemberRow | null>
  closeUserMenu(): void
}

export function createUserMenuActions(ctx: MenuActionContext) {
  const { store, features, t, warn } = ctx

  /** Opens a private conversation unless the user, or the member, is muted from private messages. */
  function openPrivateChat(row: MemberRow): void {
    const refusal = privateChatRefusal(ctx.ownMutes.value, row)
    if (refusal === 'privateBlocked') warn(t('chat.room.toast.privateBlocked'), t('chat.room.toast.privateBlockedBody'))
    else if (refusal === 'userUnavailable') warn(t('chat.room.toast.userUnavailable'), t('chat.room.toast.userUnavailableBody'))
    else features.chat?.openPrivateChat(row)
  }

  /** Runs an item on the menu's target; a target that is gone only closes the menu. */
  const onTarget = (run: (target: MemberRow) => void) => () => {
    const target = ctx.menuTarget.value
    if (!target) {
      ctx.closeUserMenu()
      return
    }
    run(target)
  }

  function placeCall(target: MemberRow): void {
    const fail = (message: unknown) =>
      warn(t('chat.room.toast.callFailed'), (typeof message === 'string' && message) || t('chat.room.toast.callFailedBody'))
    features.calls
      ?.requestCall(target.id, target.name)
      .then((reply) => {
        if (!reply?.ok) fail(reply?.error?.message)
      })
      .catch((error: unknown) => fail(error instanceof Error ? error.message : ''))
  }

  return {
    openPrivateChat,

    openPrivateChatFromMenu: onTarget((target) => {
      ctx.closeUserMenu()
      const chat = features.chat
      if (!chat) return
      const mutedOut = privateChatRefusal(ctx.ownMutes.value, target) !== null
      if (!mutedOut && target.rejectPrivate && !chat.hasPrivateConversation(target.id)) {
        chat.showPrivateRejected(target.name || 'this user')
        return
      }
      openPrivateChat(target)
    }),

    openSendPointsFromMenu: onTarget((target) => {
      ctx.closeUserMenu()
      features.points?.openSendPoints(target)
    }),

    callMenuTarget: onTarget((target) => {
      ctx.closeUserMenu()
      const calls = features.calls
      if (!calls) return
      if (calls.isCallActive()) {
        warn(t('chat.room.toast.alreadyInCall'), t('chat.room.toast.endCurrentCall'))
        return
      }
      if (target.isCurrent) {
        warn(t('chat.room.toast.invalidTarget'), t('chat.room.toast.cannotCallSelf'))
        return
      }
      const pause = ctx.callPause()
      if (pause.paused) {
        warn(t('chat.room.toast.callFailed'), pause.message || t('systemPause.defaultMessages.voice_call'))
        return
      }
      // Holding the mic while calling would put the room and the call on one microphone: ask first.
      if (ctx.myMicState.value === 'speaker' && features.moderation) {
        features.moderation.confirm({
          title: t('chat.room.toast.onTheMic'),
          message: t('chat.room.toast.callingReleasesMic'),
          actionType: 'warning',
          onConfirm: () => {
            try {
              store.releaseMic()
            } catch {
              // The call is placed even when the release could not be sent.
            }
            placeCall(target)
          },
        })
        return
      }
      placeCall(target)
    }),

    openWebcamViewerFromMenu: onTarget((target) => {
      ctx.closeUserMenu()
      features.webcams?.viewWebcam({ clientId: target.id, producerId: target.webcamProducerId, name: target.name })
    }),

    openUserProfileFromMenu: onTarget((target) => {
      ctx.closeUserMenu()
      features.profiles?.openProfile(target)
    }),

    mentionMenuTarget: onTarget((target) => {
      const composer = features.composer
      ctx.closeUserMenu()
      if (!composer) return
      composer.setText(withMention(composer.text(), target.name))
      void nextTick(() => composer.focus())
    }),

    toggleIgnoreMenuTarget: onTarget((target) => {
      store.toggleIgnore(target.id, !store.ignoredClientIds.has(target.id))
      ctx.closeUserMenu()
    }),
  }
}
