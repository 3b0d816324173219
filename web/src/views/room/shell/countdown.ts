/** Two-digit minutes, a colon and two-digit seconds; minutes are not wrapped into hours. */
export function formatMinSec(totalSeconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(totalSeconds) ? totalSeconds : 0))
  return `${String(Math.floor(s / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`
}

/** The reconnecting card's time: milliseconds left, in whole seconds rounded up. */
export function reconnectRemainingDisplay(ms: number | null | undefined): string {
  return formatMinSec(Math.ceil((Number(ms) || 0) / 1000))
}
