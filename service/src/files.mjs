// Pictures the stand-in serves: uploads (kept in memory) and generated pictures for the seeded paths (country
// flags, VIP pictures, VIP type logos, gallery photos), so every relative image path of the seed resolves.
import { randomBytes } from 'node:crypto'
import { fail } from './http.mjs'

export const MAX_IMAGE_BYTES = 5 * 1024 * 1024

/** The image type by its first bytes; the declared type is never trusted. */
export function sniffImage(data) {
  if (data.length >= 8 && data.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]))) {
    return { type: 'image/png', ext: 'png' }
  }
  if (data.length >= 3 && data[0] === 0xff && data[1] === 0xd8 && data[2] === 0xff) return { type: 'image/jpeg', ext: 'jpg' }
  if (data.length >= 6 && ['GIF87a', 'GIF89a'].includes(data.subarray(0, 6).toString('latin1'))) {
    return { type: 'image/gif', ext: 'gif' }
  }
  if (data.length >= 12 && data.subarray(0, 4).toString('latin1') === 'RIFF' && data.subarray(8, 12).toString('latin1') === 'WEBP') {
    return { type: 'image/webp', ext: 'webp' }
  }
  return null
}

/**
 * Stores the "image" file of a multipart upload under /uploads/<folder>/ and returns its service path.
 * `accept` lists the image types allowed.
 */
export function storeUpload(ctx, folder, { accept = ['image/png', 'image/jpeg', 'image/gif', 'image/webp'], owner = null } = {}) {
  const file = ctx.form?.files.find((f) => f.field === 'image')
  if (!file) throw fail(400, 'MISSING_FILE', 'No image was sent.')
  if (file.data.length > MAX_IMAGE_BYTES) throw fail(413, 'IMAGE_TOO_LARGE', 'Image is too large (max 5 MB).')
  const kind = sniffImage(file.data)
  if (!kind || !accept.includes(kind.type)) {
    throw fail(415, 'INVALID_IMAGE', 'Only JPEG, PNG, GIF and WEBP images are accepted.')
  }
  const path = `/uploads/${folder}/${randomBytes(9).toString('base64url')}.${kind.ext}`
  ctx.state.files.set(path, { contentType: kind.type, data: file.data, owner, name: file.filename })
  return path
}

const PALETTE = ['#2563eb', '#db2777', '#16a34a', '#d97706', '#7c3aed', '#0891b2', '#dc2626', '#4b5563']

function escapeXml(s) {
  return s.replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`)
}

function svg(label, seed, size = 96) {
  const colour = PALETTE[[...seed].reduce((n, c) => n + c.charCodeAt(0), 0) % PALETTE.length]
  return Buffer.from(
    `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">` +
      `<rect width="${size}" height="${size}" rx="${size / 8}" fill="${colour}"/>` +
      `<text x="50%" y="54%" dominant-baseline="middle" text-anchor="middle" font-family="sans-serif" ` +
      `font-size="${size / 3}" fill="#fff">${escapeXml(label)}</text></svg>`,
  )
}

/** A generated picture for a seeded path, or null. */
export function generatedPicture(db, path) {
  let m = /^\/uploads\/flags\/([a-z]{2})\.svg$/.exec(path)
  if (m) return svg(m[1].toUpperCase(), m[1], 40)
  m = /^\/uploads\/vip\/(\d+)\.svg$/.exec(path)
  if (m) {
    const vip = db.vipProfiles.find((v) => v.id === Number(m[1]))
    if (vip) return svg(vip.vip_name.slice(0, 2), vip.vip_name)
  }
  m = /^\/uploads\/vip-types\/([a-z]+)\.svg$/.exec(path)
  if (m) return svg(m[1].slice(0, 1).toUpperCase(), m[1], 24)
  m = /^\/uploads\/gallery\/(\d+)-(\d+)\.svg$/.exec(path)
  if (m) return svg(`#${m[2]}`, path, 160)
  return null
}

/** Answers GET /uploads/...: an uploaded file or a generated picture. */
export function servePicture(ctx, path) {
  const stored = ctx.state.files.get(path)
  // Uploaded files are sandboxed so that no stored content can run as a page of the service.
  const safety = { 'Content-Security-Policy': "default-src 'none'; style-src 'unsafe-inline'", 'Cache-Control': 'no-cache' }
  if (stored) return { contentType: stored.contentType, data: stored.data, headers: safety }
  const picture = generatedPicture(ctx.db, path)
  if (picture) return { contentType: 'image/svg+xml', data: picture, headers: safety }
  return null
}
