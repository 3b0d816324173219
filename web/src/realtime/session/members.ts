// The room's members: the own record (`you`) and the member list, kept current by the member events (a patch
// to the own member applies to both), the members who muted the room's audio, and the own member's requests
// about itself: presence, avatar, VIP profile, ignore list, and telling others their profile was seen.
import { SOCKET_EVENTS as EV } from '../events'
import type { ChannelMutes, RoomUser, VipDetails } from '../model'
import { defineConcern, idOf, isObject, nonEmptyString, withMember, type AckArg } from './concern'

export interface MemberFields {
  you: RoomUser | null
  users: RoomUser[]
  /** Derived: the length of `users`. */
  readonly userCount: number
  /** Members that have muted the room's audio; every change replaces the set. */
  mutedClientIds: ReadonlySet<string>
  /** Members the own user ignores; every change replaces the set. */
  ignoredClientIds: ReadonlySet<string>
}

export const roomMembers = defineConcern({
  fields: (): MemberFields => ({
    you: null,
    users: [],
    get userCount() {
      return this.users.length
    },
    mutedClientIds: new Set(),
    ignoredClientIds: new Set(),
  }),

  create(ctx, state) {
    // The listed members by id: in a crowded room a join, a leave or a change of one member then finds that
    // member at once, instead of calling back for each of thousands of members at every event. A list that
    // names a member twice (never sent, but not ours to rule out) is followed by walking it, as before.
    const byId = new Map<string, RoomUser>()
    let repeatsIds = false

    function setUsers(users: RoomUser[]): void {
      state.users = users
      byId.clear()
      repeatsIds = false
      for (const user of users) {
        if (!user?.clientId) continue
        if (byId.has(user.clientId)) repeatsIds = true
        else byId.set(user.clientId, user)
      }
    }

    /** Where the member of `id` is in `users` (the first place, when listed twice); -1 if not listed. */
    function indexOfMember(id: string): number {
      if (repeatsIds) return state.users.findIndex((u) => u?.clientId === id)
      const user = byId.get(id)
      return user ? state.users.indexOf(user) : -1
    }

    /** Applies a change to the member in `users` and, when it is the own member, to `you` as well. */
    function patchMember(id: string, change: (user: RoomUser) => RoomUser, alsoYou = true): void {
      const index = indexOfMember(id)
      if (index >= 0) {
        const next = state.users.slice()
        next[index] = change(next[index])
        state.users = next
        byId.set(id, next[index])
      }
      if (alsoYou && state.you?.clientId === id) state.you = change(state.you)
    }

    return {
      listen(on) {
        on(EV.ROOM_USER_JOINED, (payload) => {
          const user = isObject(payload) ? payload.user : null
          if (!isObject(user) || !nonEmptyString(user.clientId) || indexOfMember(user.clientId) >= 0) return
          const joined = user as unknown as RoomUser
          // Copied whole by `slice`: spreading thousands of members walks them one by one.
          const next = state.users.slice()
          next.push(joined)
          state.users = next
          byId.set(joined.clientId, joined)
        })

        on(EV.ROOM_USER_LEFT, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          if (repeatsIds) return setUsers(state.users.filter((u) => u?.clientId !== id))
          const index = indexOfMember(id)
          if (index < 0) return
          const next = state.users.slice()
          next.splice(index, 1)
          state.users = next
          byId.delete(id)
        })

        on(EV.CHAT_USER_PREFS_UPDATED, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          const { rejectPrivate, status } = payload as { rejectPrivate?: unknown; status?: unknown }
          if (typeof rejectPrivate !== 'boolean' && typeof status !== 'string') return
          patchMember(id, (u) => ({
            ...u,
            ...(typeof rejectPrivate === 'boolean' ? { rejectPrivate } : {}),
            ...(typeof status === 'string' ? { status } : {}),
          }))
        })

        on(EV.CHAT_USER_MUTES_UPDATED, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          const channels = (payload as { channels?: ChannelMutes }).channels
          patchMember(id, (u) => ({ ...u, mutes: channels as ChannelMutes }))
        })

        on(EV.VOICE_MUTE_CHANGED, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          const muted = (payload as { muted?: unknown }).muted === true
          patchMember(id, (u) => ({ ...u, muted }), false)
          state.mutedClientIds = withMember(state.mutedClientIds, id, muted)
        })

        on(EV.CHAT_USER_RANK_UPDATED, (payload) => {
          const id = idOf(payload, 'targetClientId')
          if (!id) return
          const newType = (payload as { newType?: unknown }).newType
          patchMember(id, (u) => ({ ...u, type: newType as string, permissions: null }))
        })

        on(EV.CHAT_USER_AVATAR_UPDATED, (payload) => {
          const id = idOf(payload, 'clientId')
          if (!id) return
          const avatar = (payload as { avatar?: unknown }).avatar
          patchMember(id, (u) => ({ ...u, avatar: avatar as number }))
        })

        on(EV.CHAT_USER_VIP_PROFILE_UPDATED, (payload) => {
          const id = idOf(payload, 'clientId')
          const patch = isObject(payload) ? payload.patch : undefined
          if (!id || !isObject(patch)) return
          patchMember(id, (u) => ({ ...u, vip: { ...(u.vip ?? {}), ...patch } as VipDetails }))
        })

        on(EV.CHAT_IGNORE_LIST, (payload) => {
          const ignored = isObject(payload) ? payload.ignored : undefined
          state.ignoredClientIds = new Set(Array.isArray(ignored) ? (ignored as string[]) : [])
        })
      },

      applySnapshot(snapshot) {
        state.you = snapshot.you ?? null
        const members = Array.isArray(snapshot.users) ? snapshot.users : []
        setUsers(members)
        state.mutedClientIds = new Set(members.filter((u) => u?.muted === true).map((u) => u.clientId))
      },

      applyRejoin(answer) {
        if (answer.you) state.you = answer.you
        // The member list is the one part a rejoin answer always replaces.
        setUsers(Array.isArray(answer.users) ? answer.users : [])
      },

      clearRoom() {
        state.you = null
        setUsers([])
        state.mutedClientIds = new Set()
      },

      actions: {
        updateMePrefs(prefs: unknown): void {
          if (ctx.inRoom() && isObject(prefs)) ctx.socket.emit(EV.CHAT_ME_PREFS_UPDATE, prefs)
        },
        updateAvatar: <R extends object>(avatar: number, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.CHAT_AVATAR_UPDATE, { avatar }, ack),
        updateMyVipProfile: <R extends object>(patch?: Record<string, unknown> | null, ack?: AckArg<R>) =>
          ctx.roomRequest(EV.CHAT_VIP_PROFILE_UPDATE, patch ?? {}, ack),
        toggleIgnore<R extends object>(targetClientId: unknown, ignored: unknown, ack?: AckArg<R>): void {
          if (nonEmptyString(targetClientId)) {
            ctx.roomRequest(EV.CHAT_IGNORE_TOGGLE, { targetClientId, ignored: Boolean(ignored) }, ack)
          }
        },
        notifyProfileView(targetClientId: unknown): void {
          if (ctx.inRoom() && nonEmptyString(targetClientId)) ctx.socket.emit(EV.CHAT_PROFILE_VIEW, { targetClientId })
        },
        notifyProfileLike(targetClientId: unknown): void {
          if (ctx.inRoom() && nonEmptyString(targetClientId)) ctx.socket.emit(EV.CHAT_PROFILE_LIKE, { targetClientId })
        },
      },
    }
  },
})
