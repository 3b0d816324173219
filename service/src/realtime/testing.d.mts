import type { RealtimeOptions, RealtimeStandIn } from './index.mjs'

export function startRealtimeStandIn(
  store: { db: Record<string, any>; tokens: Map<string, Record<string, unknown>> },
  options?: RealtimeOptions,
): Promise<{ url: string; realtime: RealtimeStandIn; close(): Promise<void> }>
