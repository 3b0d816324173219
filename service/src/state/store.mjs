// The stand-in's state: the seeded data (replaced on reset), the tokens it issued, uploaded files, and what
// the control interface scripted and recorded. Everything lives in memory.
import { buildSeed } from './seed.mjs'

export function createState() {
  const state = {
    db: buildSeed(),
    /** token → {kind: 'customer' | 'vip' | 'rootSession' | 'room', ...} */
    tokens: new Map(),
    /** service path ("/uploads/chat/...") → {contentType, data} */
    files: new Map(),
    /** codes e-mailed to customers (sign-up); tests read them through the control interface */
    mail: [],
    /** per-key failure counters for rate limits (login attempts, reveals) */
    attempts: new Map(),
    reset() {
      state.db = buildSeed()
      state.tokens.clear()
      state.files.clear()
      state.mail.length = 0
      state.attempts.clear()
    },
  }
  return state
}

/** The next free id of a list of records. */
export function nextId(list, floor = 0) {
  return list.reduce((max, item) => Math.max(max, Number(item.id) || 0), floor) + 1
}

/** Counts an attempt under a key within a window; true when the limit is exceeded. */
export function overLimit(state, key, limit, windowMs) {
  const now = Date.now()
  const recent = (state.attempts.get(key) ?? []).filter((t) => now - t < windowMs)
  recent.push(now)
  state.attempts.set(key, recent)
  return recent.length > limit
}

export function clearAttempts(state, key) {
  state.attempts.delete(key)
}
