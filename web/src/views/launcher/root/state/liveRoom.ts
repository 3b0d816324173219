// The online-users and banned-users tabs: the room's connections refreshed every 5 seconds while their tab is
// shown (also behind another launcher tab), kicking, banning and the public message, and the root-tier bans
// this root created. A poll never starts while the one before it runs, the newest load is the one shown, and
// a refresh keeps the rows on screen; each action ignores repeats while it runs.
import { computed, reactive, ref, shallowRef } from 'vue'
import { errorText } from '@/api/errorText'
import { isolate } from '@/shell/bidi'
import { i18n } from '@/shell/locale'
import { notify } from '@/shell/useNotifications'
import type { BanRecord } from '../../manage/rules/bans'
import { createPagedList } from '../../pager/pagedList'
import { pageSlice } from '../../pager/pager'
import { banDurationSeconds, DEFAULT_BAN_DURATION, type BanDurationKey } from '../../shared/banDurations'
import { openOnlineConfirm } from '../../shared/onlineConfirm'
import { translateOr } from '../../shared/translateOr'
import { broadcastRefusal, ONLINE_POLL_MS, toLiveUserRow, type BroadcastRefusal, type LiveUserRow } from '../rules/liveUsers'
import { mergeRootBans, toRootBanRow } from '../rules/rootBans'
import type { RootPanelServices } from '../rootServices'
import type { LiveUser } from '../rootTypes'
import { repeatWithoutOverlap } from './repeat'
import type { RootSession } from './rootSession'

export type BanScope = 'ip' | 'device' | 'both'

const BROADCAST_REFUSALS: Readonly<Record<BroadcastRefusal, readonly [title: string, message: string]>> = {
  empty: ['Empty message', 'Please type a message before sending.'],
  tooLong: ['Too long', 'Message must be 500 characters or fewer.'],
  noUsers: ['No one in the room', 'There are no users connected to receive the message.'],
}

export interface LiveRoomOptions {
  now?: () => number
  language?: () => string
}

export function createLiveRoom(services: RootPanelServices, session: RootSession, options: LiveRoomOptions = {}) {
  const now = options.now ?? Date.now
  const language = options.language ?? (() => String(i18n.global.locale.value || 'en'))

  const liveUsers = shallowRef<LiveUser[]>([])
  const listedAt = ref(now())
  const onlineUsersLoading = ref(false)
  const onlineUsersError = ref('')
  const polling = ref(false)
  let everLoaded = false
  let newestLoad = 0
  let running: Promise<void> | null = null
  let stopTimer: (() => void) | null = null

  const usersPage = createPagedList(liveUsers, 'keep-within')
  // Only the rows of the page shown are worded: a room of thousands costs ten rows a refresh.
  const onlineUsers = computed<LiveUserRow[]>(() =>
    pageSlice(liveUsers.value, usersPage.page.value).map((u) => toLiveUserRow(u, listedAt.value, language())),
  )

  const onlineBan = reactive({
    show: false,
    target: null as LiveUserRow | null,
    banScope: 'ip' as BanScope,
    durationKey: DEFAULT_BAN_DURATION as BanDurationKey,
    rootTier: false,
  })
  const isBanning = ref(false)
  const onlineBroadcast = reactive({ show: false, content: '', sending: false })
  const isKicking = ref(false)

  const rootBanRecords = shallowRef<BanRecord[]>([])
  const rootBansLoading = ref(false)
  const isUnbanning = ref(false)
  let newestBans = 0
  const bansPage = createPagedList(rootBanRecords, 'keep-within')
  const rootBans = computed(() => pageSlice(rootBanRecords.value, bansPage.page.value).map((b) => toRootBanRow(b, now())))

  const actor = () => session.rootUsername.value.trim()

  function loadOnlineUsers(): Promise<void> {
    const roomId = session.roomId()
    if (roomId === null) return Promise.resolve()
    const seq = ++newestLoad
    // The loading row stands in for a list not seen yet; a refresh keeps the rows it replaces.
    if (!everLoaded) onlineUsersLoading.value = true
    const load = (async () => {
      try {
        const answer = await services.getRoomLiveUsers(roomId)
        if (seq !== newestLoad) return
        liveUsers.value = Array.isArray(answer?.data) ? answer.data : []
        listedAt.value = now()
        onlineUsersError.value = ''
        everLoaded = true
      } catch (error) {
        if (seq !== newestLoad) return
        liveUsers.value = []
        onlineUsersError.value = errorText(error)
      } finally {
        if (seq === newestLoad) onlineUsersLoading.value = false
      }
    })()
    running = load
    void load.finally(() => {
      if (running === load) running = null
    })
    return load
  }

  function stopPolling(): void {
    stopTimer?.()
    stopTimer = null
    polling.value = false
  }

  function startPolling(): void {
    stopPolling()
    polling.value = true
    // A turn also waits for a refresh asked for by hand.
    stopTimer = repeatWithoutOverlap(loadOnlineUsers, ONLINE_POLL_MS, () => running !== null)
  }

  /** Signing out: the lists empty and answers still on their way are dropped. */
  function forget(): void {
    newestLoad += 1
    newestBans += 1
    everLoaded = false
    liveUsers.value = []
    onlineUsersLoading.value = false
    onlineUsersError.value = ''
    rootBanRecords.value = []
    rootBansLoading.value = false
    onlineBan.show = false
    onlineBroadcast.show = false
  }

  function recordOf(row: LiveUserRow): string {
    return row.username === '—' ? '' : row.username
  }

  function kickUser(row: LiveUserRow): void {
    const name = isolate(recordOf(row))
    openOnlineConfirm({
      title: translateOr('chat.root.online.kickUser', 'Kick User'),
      message: translateOr('chat.root.online.confirmKick', 'Kick {name} from the room?', { name }),
      onConfirm: async () => {
        const roomId = session.roomId()
        if (roomId === null || isKicking.value) return
        isKicking.value = true
        try {
          await services.kickUserFromDashboard(roomId, row.clientId, actor())
        } catch (error) {
          notify.error('Kick failed', errorText(error))
          return
        } finally {
          isKicking.value = false
        }
        notify.success('Kicked', `${name} has been removed from the room.`)
        void loadOnlineUsers()
      },
    })
  }

  function openBan(row: LiveUserRow): void {
    Object.assign(onlineBan, { show: true, target: row, banScope: 'ip', durationKey: DEFAULT_BAN_DURATION, rootTier: false })
  }

  function closeBan(): void {
    if (isBanning.value) return
    onlineBan.show = false
  }

  async function submitBan(): Promise<void> {
    if (isBanning.value) return
    const target = onlineBan.target
    const roomId = session.roomId()
    if (!target || roomId === null) {
      onlineBan.show = false
      return
    }
    const rootTier = onlineBan.rootTier
    const scope = onlineBan.banScope
    isBanning.value = true
    try {
      await services.banLiveUserFromDashboard(roomId, {
        targetClientId: target.clientId,
        banScope: scope,
        durationSec: banDurationSeconds(onlineBan.durationKey, DEFAULT_BAN_DURATION),
        actorUsername: actor(),
        creatorRootId: rootTier ? (session.currentRootProfile.value?.id ?? null) : null,
      })
    } catch (error) {
      notify.error('Ban failed', errorText(error))
      return
    } finally {
      isBanning.value = false
    }
    notify.success('Banned', `${isolate(recordOf(target))} has been banned (${scope}${rootTier ? ' • root tier' : ''}).`)
    onlineBan.show = false
    void loadOnlineUsers()
    if (rootTier) void loadRootBans()
  }

  function openBroadcast(): void {
    Object.assign(onlineBroadcast, { show: true, content: '', sending: false })
  }

  function closeBroadcast(): void {
    if (onlineBroadcast.sending) return
    onlineBroadcast.show = false
  }

  async function submitBroadcast(): Promise<void> {
    if (onlineBroadcast.sending) return
    const refusal = broadcastRefusal(onlineBroadcast.content, liveUsers.value.length)
    if (refusal) {
      notify.warning(...BROADCAST_REFUSALS[refusal])
      return
    }
    const roomId = session.roomId()
    if (roomId === null) return
    onlineBroadcast.sending = true
    try {
      await services.broadcastToRoom(roomId, onlineBroadcast.content.trim(), actor())
    } catch (error) {
      notify.error('Send failed', errorText(error))
      return
    } finally {
      onlineBroadcast.sending = false
    }
    notify.success('Sent', 'Public message delivered to the room.')
    Object.assign(onlineBroadcast, { show: false, content: '' })
  }

  async function loadRootBans(): Promise<void> {
    const seq = ++newestBans
    const roomId = session.roomId()
    const profile = session.currentRootProfile.value
    if (roomId === null || !profile) {
      rootBanRecords.value = []
      return
    }
    rootBansLoading.value = true
    const listed = (scope: string) =>
      services.listRootBans(roomId, profile.id, scope).then(
        (answer) => (Array.isArray(answer?.data) ? answer.data : []),
        () => [] as BanRecord[],
      )
    try {
      const [byIp, byDevice] = await Promise.all([listed('ip'), listed('device')])
      if (seq === newestBans) rootBanRecords.value = mergeRootBans(byIp, byDevice)
    } catch {
      if (seq === newestBans) rootBanRecords.value = []
    } finally {
      if (seq === newestBans) rootBansLoading.value = false
    }
  }

  function unbanUser(ban: { id: number; username: string }): void {
    const shown = ban.username === '—' ? '' : ban.username
    openOnlineConfirm({
      title: translateOr('chat.root.banned.unbanUser', 'Unban User'),
      message: translateOr('chat.root.banned.confirmUnban', 'Unban {name}?', { name: isolate(shown || 'this user') }),
      onConfirm: async () => {
        const roomId = session.roomId()
        const profile = session.currentRootProfile.value
        if (roomId === null || !profile || isUnbanning.value) return
        isUnbanning.value = true
        try {
          await services.removeUserBan(roomId, ban.id, actor(), profile.id)
        } catch (error) {
          notify.error('Unban failed', errorText(error))
          return
        } finally {
          isUnbanning.value = false
        }
        notify.success('Unbanned', `${isolate(shown || 'User')} has been unbanned.`)
        void loadRootBans()
      },
    })
  }

  return {
    liveUsers,
    onlineUsers,
    onlineUsersLoading,
    onlineUsersError,
    polling,
    usersPage,
    onlineBan,
    isBanning,
    onlineBroadcast,
    isKicking,
    rootBans,
    rootBanRecords,
    rootBansLoading,
    bansPage,
    loadOnlineUsers,
    startPolling,
    stopPolling,
    forget,
    kickUser,
    openBan,
    closeBan,
    submitBan,
    openBroadcast,
    closeBroadcast,
    submitBroadcast,
    loadRootBans,
    unbanUser,
  }
}

export type LiveRoom = ReturnType<typeof createLiveRoom>
