// What the room-page benchmarks share: the room-window address, a crowd of members that are presence records
// of the stand-in (members that never speak themselves), the member events that keep such a room busy, and
// the frame gaps of a page with their summary against the 17-ms budget (one frame at 60 Hz).

export const FRAME_BUDGET_MS = 17

export const roomPath = (payload) => `/room?p=${encodeURIComponent(Buffer.from(JSON.stringify(payload)).toString('base64'))}`

/** A deterministic random source, so two runs push the same events. */
export function seededRandom(seed) {
  let state = seed
  const random = () => ((state = (state * 1103515245 + 12345) % 2 ** 31) / 2 ** 31)
  return { random, pick: (list) => list[Math.floor(random() * list.length)] }
}

/**
 * Fills `roomId` with `count` presence records and returns the crowd and the event makers, in the usual mix:
 * floor states (a speaker or two and a queue), a leave with a join, typing, self-mute, status.
 */
export function roomCrowd({ service, realtime, roomId, count, rng, statuses }) {
  const { random, pick } = rng
  let next = 0
  const virtual = () => {
    const n = next++
    return { roomId, clientId: `m-${n}`, username: `Member ${n}`, type: pick(['guest', 'guest', 'member', 'admin']), ip: '', location: 'SY', joinedAt: new Date().toISOString() }
  }
  const present = Array.from({ length: count }, virtual)
  service.state.db.presence.push(...present)
  service.state.db.rooms.find((r) => r.id === roomId).capacity = count + 20

  const asUser = (p) => ({ clientId: p.clientId, username: p.username, type: p.type, permissions: null, avatar: 1 + Math.floor(random() * 66), vip: null, muted: false, mutes: {}, status: 'available', rejectPrivate: false, ip: '', location: 'SY', joinedAt: p.joinedAt })
  const push = (event, body) => realtime.push({ event, payload: body, roomId })
  const events = {
    floor: () => {
      const ids = Array.from({ length: 1 + Math.floor(random() * 10) }, () => pick(present).clientId)
      push('voice:floor-state', { speakerClientIds: ids.slice(0, 1 + (random() < 0.3 ? 1 : 0)), queueClientIds: ids.slice(2), speakerGrantedAt: Date.now(), speakerDurationSec: 200 })
    },
    presence: () => {
      const gone = present.splice(Math.floor(random() * present.length), 1)[0]
      push('room:user-left', { clientId: gone.clientId })
      const fresh = virtual()
      present.push(fresh)
      push('room:user-joined', { user: asUser(fresh) })
    },
    typing: () => push('chat:typing-user', { clientId: pick(present).clientId, typing: random() < 0.5 }),
    mute: () => push('voice:mute-changed', { clientId: pick(present).clientId, muted: random() < 0.5 }),
    status: () => push('chat:user-prefs-updated', { clientId: pick(present).clientId, status: pick(statuses) }),
    // staff mute or unmute a member by channel, or move the floor; each is a notice in the chat
    moderation: () => {
      const target = pick(present)
      if (random() < 0.5) {
        const mute = random() < 0.6
        push('chat:user-mutes-updated', {
          clientId: target.clientId,
          action: mute ? 'mute' : 'unmute',
          actorUsername: 'Hala',
          targetUsername: target.username,
          channels: { text: mute, voice: mute && random() < 0.5, private: false, webcam: mute && random() < 0.2 },
          durationSec: mute ? pick([900, 3600, 5400, 86400, 0]) : 0,
        })
      } else {
        const action = pick(['lower-hand', 'lower-all-but', 'take-floor', 'give-mic', 'merge-speaker', 'update-time', 'mic-expired'])
        push('voice:floor-audit', { action, actorUsername: action === 'mic-expired' ? null : 'Hala', targetUsername: target.username, seconds: 120 })
      }
    },
  }
  return { present, push, events }
}

/** The usual mix of the event kinds above, as weights over their names. */
export const USUAL_MIX = ['floor', 'floor', 'floor', 'floor', 'floor', 'presence', 'presence', 'presence', 'presence', 'presence', 'typing', 'mute', 'status']

/** Gaps between the page's animation frames over `seconds`. */
export const frameGaps = (page, seconds) =>
  page.evaluate(
    (ms) =>
      new Promise((done) => {
        const gaps = []
        let last = performance.now()
        const end = last + ms
        const frame = (now) => {
          gaps.push(now - last)
          last = now
          if (now < end) requestAnimationFrame(frame)
          else done(gaps)
        }
        requestAnimationFrame(frame)
      }),
    seconds * 1000,
  )

/** Median, 95th percentile, worst and the frames over the budget. */
export function gapSummary(gaps) {
  const sorted = [...gaps].sort((a, b) => a - b)
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]
  return { frames: gaps.length, median: at(0.5), p95: at(0.95), worst: sorted[sorted.length - 1], over: gaps.filter((g) => g > FRAME_BUDGET_MS).length }
}

export const formatGaps = (s) =>
  `median ${s.median.toFixed(1)} ms, p95 ${s.p95.toFixed(1)} ms, worst ${s.worst.toFixed(1)} ms, ${s.over} of ${s.frames} frames over ${FRAME_BUDGET_MS} ms`
