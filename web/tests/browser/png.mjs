// Real pictures for tests and benchmarks, made in memory: PNGs stored without filtering and compressed with zlib.
import { crc32, deflateSync } from 'node:zlib'

/** A colour gradient, so the picture decodes as a real one with more than one colour. */
const gradient = (x, y, width, height) => [(x * 255) / width, (y * 255) / height, ((x + y) * 7) & 255]

/** A PNG of `width` × `height` pixels; `pixel` gives each one's [red, green, blue] (a gradient by default). */
export async function pngBytes(width, height, pixel = gradient) {
  const rows = Buffer.alloc((width * 3 + 1) * height)
  for (let y = 0; y < height; y++) {
    const at = y * (width * 3 + 1)
    for (let x = 0; x < width; x++) rows.set(pixel(x, y, width, height), at + 1 + x * 3)
  }
  const chunk = (type, data) => {
    const length = Buffer.alloc(4)
    length.writeUInt32BE(data.length)
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data])
    const crc = Buffer.alloc(4)
    crc.writeUInt32BE(crc32(body))
    return Buffer.concat([length, body, crc])
  }
  const header = Buffer.alloc(13)
  header.writeUInt32BE(width, 0)
  header.writeUInt32BE(height, 4)
  header[8] = 8 // bit depth
  header[9] = 2 // colour type: RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows)),
    chunk('IEND', Buffer.alloc(0)),
  ])
}
