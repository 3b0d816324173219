// The ticket history is refreshed every 30 seconds while the customer looks at it: the launcher shows the
// Customer Service tab, a customer is signed in, the ticket-history tab is current and no ticket is open. A
// refresh never starts while the previous one is still waiting for its answer.
export const TICKET_POLL_MS = 30_000

export interface TicketPollOptions {
  shouldPoll: () => boolean
  refresh: () => Promise<unknown>
  intervalMs?: number
}

export function createTicketPoll({ shouldPoll, refresh, intervalMs = TICKET_POLL_MS }: TicketPollOptions) {
  let timer: ReturnType<typeof setInterval> | null = null
  let running = false

  function tick(): void {
    if (running || !shouldPoll()) return
    running = true
    refresh()
      .catch(() => {})
      .finally(() => {
        running = false
      })
  }

  return {
    start(): void {
      if (timer === null) timer = setInterval(tick, intervalMs)
    },
    stop(): void {
      if (timer !== null) clearInterval(timer)
      timer = null
    },
  }
}
