// Build settings of the web application, read in one place so a missing setting has one default.

/** The service's HTTPS origin (REST, realtime socket, update feed); set at build time. */
export const SERVICE_ORIGIN: string = import.meta.env.VITE_SERVICE_ORIGIN || 'http://127.0.0.1:8787'

/**
 * The Google OAuth client id the desktop host's sign-in asks Google's consent for; a build setting. A build
 * against a local stand-in (no service origin set, or a loopback one) gets the stand-in's own id, which the
 * stand-in accepts and real Google does not know; a build for the real service without the setting has none, and
 * the host then refuses the sign-in.
 */
export const STAND_IN_GOOGLE_CLIENT_ID = '0000000000000-korvexlocalstandin00000000000000.apps.googleusercontent.com'
const LOOPBACK_ORIGIN = /^http:\/\/(127\.0\.0\.1|localhost|\[::1\])(:\d+)?\/*$/

export function googleClientIdFor(settings: { serviceOrigin?: string; googleClientId?: string }): string {
  if (settings.googleClientId) return settings.googleClientId
  const origin = settings.serviceOrigin ?? ''
  return origin === '' || LOOPBACK_ORIGIN.test(origin) ? STAND_IN_GOOGLE_CLIENT_ID : ''
}

export const GOOGLE_CLIENT_ID: string = googleClientIdFor({
  serviceOrigin: import.meta.env.VITE_SERVICE_ORIGIN,
  googleClientId: import.meta.env.VITE_GOOGLE_CLIENT_ID,
})
