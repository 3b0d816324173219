// The microphone floor of one room: who speaks (several at once up to the room's duplex limit), who waits,
// and the turn timer of the main speaker. A request joins the queue and the queue fills free places at once,
// so "take the mic" and "raise a hand" are the same request; the same request again releases or withdraws.

export class MicFloor {
  /**
   * @param {{maxSpeakers(): number, durationFor(clientId: string): number}} limits read at every change, so
   *   a settings update applies to the next grant
   * @param {{onExpire?(clientId: string): void, now?(): number}} hooks onExpire runs after a turn ran out
   *   and the floor moved on
   */
  constructor(limits, { onExpire = () => {}, now = Date.now } = {}) {
    this.limits = limits
    this.onExpire = onExpire
    this.now = now
    this.speakers = []
    this.queue = []
    this.producerIds = {}
    this.meta = {}
    this.main = null
    this.grantedAt = null
    this.durationSec = 0
    this.timer = null
  }

  /** The floor as clients read it. */
  state() {
    return {
      speakerClientIds: [...this.speakers],
      speakerProducerIds: { ...this.producerIds },
      queueClientIds: [...this.queue],
      speakerGrantedAt: this.grantedAt,
      speakerDurationSec: this.durationSec,
      speakerMetaById: structuredClone(this.meta),
    }
  }

  holds(clientId) {
    return this.speakers.includes(clientId) || this.queue.includes(clientId)
  }

  /** Take the mic or queue for it; while speaking: release; while queued: withdraw. */
  request(clientId) {
    if (this.speakers.includes(clientId)) {
      this.remove(clientId)
      return 'released'
    }
    if (this.queue.includes(clientId)) {
      this.remove(clientId)
      return 'withdrawn'
    }
    this.queue.push(clientId)
    this.settle()
    return this.speakers.includes(clientId) ? 'granted' : 'queued'
  }

  /** Takes the member off the floor and out of the queue; true when anything changed. */
  remove(clientId) {
    const before = this.speakers.length + this.queue.length
    this.speakers = this.speakers.filter((id) => id !== clientId)
    this.queue = this.queue.filter((id) => id !== clientId)
    delete this.producerIds[clientId]
    delete this.meta[clientId]
    const changed = this.speakers.length + this.queue.length !== before
    if (changed) this.settle()
    return changed
  }

  /** The room's duplex limit, 1 to 5. */
  maxSpeakers() {
    return Math.min(5, Math.max(1, Math.trunc(Number(this.limits.maxSpeakers())) || 1))
  }

  /** Fills free places from the queue and starts a new turn whenever the main speaker changed. */
  settle() {
    const max = this.maxSpeakers()
    while (this.speakers.length < max && this.queue.length > 0) {
      const id = this.queue.shift()
      this.speakers.push(id)
      this.meta[id] = { grantedAt: this.now() }
    }
    const main = this.speakers[0] ?? null
    if (main === this.main) return
    if (this.timer) clearTimeout(this.timer)
    this.timer = null
    this.main = main
    if (main === null) {
      this.grantedAt = null
      this.durationSec = 0
      return
    }
    this.startTurn(this.limits.durationFor(main))
  }

  /** Starts the main speaker's turn now, lasting `seconds` (0: no end). */
  startTurn(seconds) {
    if (this.timer) clearTimeout(this.timer)
    this.timer = null
    const main = this.main
    this.grantedAt = this.now()
    this.durationSec = Math.max(0, Math.trunc(Number(seconds)) || 0)
    if (this.durationSec > 0) {
      this.timer = setTimeout(() => this.expire(main), this.durationSec * 1000)
      this.timer.unref?.()
    }
  }

  // --- what staff do to the floor ---

  /** Lowers every raised hand but those of `keep`; true when any was lowered. */
  lowerAllBut(keep) {
    const before = this.queue.length
    this.queue = this.queue.filter((id) => keep.includes(id))
    return this.queue.length !== before
  }

  /** Puts `clientId` on the floor in place of every current speaker. */
  giveTo(clientId) {
    for (const id of this.speakers) {
      delete this.producerIds[id]
      delete this.meta[id]
    }
    this.queue = this.queue.filter((id) => id !== clientId)
    this.speakers = [clientId]
    this.meta[clientId] = { grantedAt: this.now() }
    this.settle()
  }

  /** Adds a waiting member to the speakers while the duplex limit allows; false when it does not. */
  merge(clientId) {
    const max = this.maxSpeakers()
    if (!this.queue.includes(clientId) || this.speakers.length === 0 || this.speakers.length >= max) return false
    this.queue = this.queue.filter((id) => id !== clientId)
    this.speakers.push(clientId)
    this.meta[clientId] = { grantedAt: this.now() }
    this.settle()
    return true
  }

  /** A new turn length for a speaker: the main speaker's turn starts again with it. False for a non-speaker. */
  setTurn(clientId, seconds) {
    if (!this.speakers.includes(clientId)) return false
    if (clientId === this.main) this.startTurn(seconds)
    else this.meta[clientId] = { ...this.meta[clientId], durationSec: Math.max(0, Math.trunc(Number(seconds)) || 0) }
    return true
  }

  expire(clientId) {
    if (this.main !== clientId) return
    this.timer = null
    this.remove(clientId)
    this.onExpire(clientId)
  }

  clear() {
    if (this.timer) clearTimeout(this.timer)
    this.timer = null
    this.speakers = []
    this.queue = []
    this.producerIds = {}
    this.meta = {}
    this.main = null
    this.grantedAt = null
    this.durationSec = 0
  }
}
