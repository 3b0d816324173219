// The device id the service uses for device bans, device-locked logins and one view or like per device: the
// host's hardware fingerprint inside the desktop host, else the visitor id of the browser fingerprint library.
// It is computed once per window; every caller shares the same promise, also when it ended in null.
import { invoke, isDesktopHost } from './host'

/** A hardware fingerprint shorter than this (the host answers "" when it found nothing) is not used. */
const MIN_HARDWARE_ID_LENGTH = 16

let browserVisitorId: Promise<string | null> | null = null

/**
 * The browser fingerprint library's visitor id, or null. The library is loaded only when needed, and with
 * its usage report switched off: the application sends nothing to the library's maker.
 */
export function getBrowserVisitorId(): Promise<string | null> {
  if (!browserVisitorId) {
    browserVisitorId = (async () => {
      try {
        const FingerprintJS = await import('@fingerprintjs/fingerprintjs')
        const agent = await FingerprintJS.load({ monitoring: false })
        const { visitorId } = await agent.get()
        return visitorId ? visitorId : null
      } catch {
        return null
      }
    })()
  }
  return browserVisitorId
}

async function hardwareFingerprint(): Promise<string | null> {
  if (!isDesktopHost()) return null
  try {
    const id = await invoke<unknown>('get_hardware_fingerprint')
    return typeof id === 'string' && id.length >= MIN_HARDWARE_ID_LENGTH ? id : null
  } catch {
    // The host's failure is not reported: the browser fingerprint stands in.
    return null
  }
}

let deviceFingerprint: Promise<string | null> | null = null

export function getDeviceFingerprint(): Promise<string | null> {
  if (!deviceFingerprint) {
    deviceFingerprint = (async () => (await hardwareFingerprint()) ?? (await getBrowserVisitorId()))()
  }
  return deviceFingerprint
}
