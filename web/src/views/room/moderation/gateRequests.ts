// The join requests of a gated room that wait for staff while this page is open (earlier ones are not
// fetched). A request is listed once however often it is announced, and leaves the list the moment staff
// decide on it, without waiting for the service's answer.
import { ref } from 'vue'
import type { RoomSession } from '@/realtime'

export interface GateRequest {
  requestId: string
  username: string
  ip: string
  /** A country code. */
  location: string
}

const text = (value: unknown) => (typeof value === 'string' ? value : '')

export function createGateRequests(deps: {
  store: Pick<RoomSession, 'approveJoinRequest' | 'rejectJoinRequest'>
  ownRank(): number
}) {
  const gateRequests = ref<GateRequest[]>([])

  function add(payload: unknown): void {
    const p = (typeof payload === 'object' && payload !== null ? payload : {}) as Record<string, unknown>
    const requestId = text(p.requestId)
    if (!requestId || deps.ownRank() < 2 || gateRequests.value.some((r) => r.requestId === requestId)) return
    gateRequests.value = [...gateRequests.value, { requestId, username: text(p.username), ip: text(p.ip), location: text(p.location) }]
  }

  function remove(requestId: unknown): void {
    gateRequests.value = gateRequests.value.filter((r) => r.requestId !== requestId)
  }

  function decide(requestId: string, approve: boolean): void {
    remove(requestId)
    if (approve) deps.store.approveJoinRequest(requestId)
    else deps.store.rejectJoinRequest(requestId)
  }

  return {
    gateRequests,
    add,
    remove,
    approveGateRequest: (requestId: string) => decide(requestId, true),
    rejectGateRequest: (requestId: string) => decide(requestId, false),
  }
}

export type GateRequests = ReturnType<typeof createGateRequests>
