// Why the microphone could not be opened, read from the error the web view gives (a DOMException, by name).

export type MicFailureCause = 'no-microphone' | 'permission-refused' | 'device-busy' | 'unknown'

const CAUSES: Readonly<Record<string, MicFailureCause>> = {
  NotFoundError: 'no-microphone',
  DevicesNotFoundError: 'no-microphone',
  // The chosen microphone (an exact device) is not there any more.
  OverconstrainedError: 'no-microphone',
  NotAllowedError: 'permission-refused',
  PermissionDeniedError: 'permission-refused',
  SecurityError: 'permission-refused',
  NotReadableError: 'device-busy',
  TrackStartError: 'device-busy',
  AbortError: 'device-busy',
}

const nameOf = (error: unknown): string =>
  typeof error === 'object' && error !== null && typeof (error as { name?: unknown }).name === 'string'
    ? (error as { name: string }).name
    : ''

export function micFailureCause(error: unknown): MicFailureCause {
  return CAUSES[nameOf(error)] ?? 'unknown'
}
