// The lobby's lists depend on the time: a room's expiry date ends at local midnight, and a gift counts as
// fresh for one minute. Rather than polling, one timer wakes the lists at the next moment either can change.
import { getCurrentScope, onScopeDispose, shallowRef, watch, type Ref } from 'vue'
import { nextLocalMidnight } from '../shared/localDate'
import { FRESH_GIFT_MS, type LobbyRoom } from './lobbyRoom'

/** When the lists may next read differently: the next local midnight or the end of the next fresh gift. */
export function nextLobbyChange(rooms: readonly LobbyRoom[], now: number): number {
  let next = nextLocalMidnight(now)
  for (const room of rooms) {
    const ends = room.lastGiftAt + FRESH_GIFT_MS
    if (room.lastGiftAt > 0 && ends > now && ends < next) next = ends
  }
  return next
}

/**
 * A counter that changes whenever the time-dependent parts of the lists may have changed. `liveRoom` names the
 * one room whose live figures made the current list, when that is how it came: only its gift can bring the
 * next change nearer, so the list is not read again.
 */
export function useLobbyClock(rooms: Readonly<Ref<readonly LobbyRoom[]>>, liveRoom: () => LobbyRoom | null = () => null): Readonly<Ref<number>> {
  const tick = shallowRef(0)
  let timer: ReturnType<typeof setTimeout> | null = null
  let wakeAt = Infinity

  function wakeAtTime(at: number, now: number): void {
    if (timer !== null) clearTimeout(timer)
    wakeAt = at
    // One millisecond past the change, so the lists read the new state when they wake.
    timer = setTimeout(
      () => {
        timer = null
        tick.value++
        schedule()
      },
      at - now + 1,
    )
  }

  function schedule(): void {
    const now = Date.now()
    const room = liveRoom()
    if (!room) return wakeAtTime(nextLobbyChange(rooms.value, now), now)
    const ends = room.lastGiftAt + FRESH_GIFT_MS
    if (room.lastGiftAt > 0 && ends > now && ends < wakeAt) wakeAtTime(ends, now)
  }

  watch(rooms, schedule, { immediate: true, flush: 'sync' })
  if (getCurrentScope()) {
    onScopeDispose(() => {
      if (timer !== null) clearTimeout(timer)
      timer = null
    })
  }
  return tick
}
