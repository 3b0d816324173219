// Addresses of pictures the service stores (flags, VIP pictures, uploads). The service answers with paths on
// itself; the views need absolute addresses because the application is not served from the service origin.
import { joinOrigin, REST_BASE, serviceOrigin } from './client'

// Only a real web address is taken as it is: a path that merely starts with the letters "http" (a folder
// named "httpdocs") is still a path on the service, and no other scheme may reach an image source.
const WEB_ADDRESS = /^https?:\/\//i

/** A service path made absolute against the service origin; an address or an empty value unchanged. */
export function getImageUrl(path: string | null | undefined): string {
  if (!path) return ''
  const text = String(path)
  return WEB_ADDRESS.test(text) ? text : joinOrigin(serviceOrigin, text)
}

/** The origin a ticket attachment path belongs to: the REST base without its "/api". */
const attachmentOrigin = REST_BASE.replace(/\/api\/?$/, '')

export function resolveTicketAttachUrl(path: string | null | undefined): string {
  if (!path) return ''
  const text = String(path)
  return WEB_ADDRESS.test(text) ? text : joinOrigin(attachmentOrigin, text)
}
