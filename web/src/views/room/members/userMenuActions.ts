// What the member menu's items do. Items that belong to later features (private chat, points, calls, webcams,
// profiles, the composer) act through the room's feature registry; the menu offers them only when present.
import { nextTick, type Ref } from 'vue'
import { createCallPlacement } from './callPlacement'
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
  const calls = createCallPlacement(ctx)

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

  return {
    openPrivateChat,
    /** The staff tool bar's call: the menu's checks on the selected member (or on nobody). */
    callMember: calls.callMember,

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
      calls.callMember(target)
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
