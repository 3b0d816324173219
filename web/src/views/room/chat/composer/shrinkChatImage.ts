// Pictures are made smaller before they are sent: a GIF is taken as it is (re-encoding would lose its
// animation); any other picture is drawn at most 1280 pixels on its longer side and encoded again, as PNG when
// it was a PNG and as JPEG otherwise, and the result is used only when it is smaller than the picked file.

export const CHAT_IMAGE_MAX_SIDE = 1280
export const CHAT_IMAGE_QUALITY = 0.82

export interface DecodedImage {
  width: number
  height: number
}

export interface ImageEnvironment<D extends DecodedImage = DecodedImage> {
  decode(file: Blob): Promise<D>
  encode(image: D, width: number, height: number, type: string, quality: number): Promise<Blob | null>
  release?(image: D): void
}

export const browserImageEnvironment = (): ImageEnvironment<ImageBitmap> => ({
  decode: (file) => createImageBitmap(file),
  encode: (image, width, height, type, quality) =>
    new Promise((resolve) => {
      const canvas = document.createElement('canvas')
      canvas.width = width
      canvas.height = height
      const context = canvas.getContext('2d')
      if (!context) {
        resolve(null)
        return
      }
      context.drawImage(image, 0, 0, width, height)
      canvas.toBlob(resolve, type, quality)
    }),
  release: (image) => image.close(),
})

/** The drawn size: unchanged up to the limit, else the longer side at the limit (both sides rounded). */
export function scaledSize(width: number, height: number, maxSide = CHAT_IMAGE_MAX_SIDE): { width: number; height: number } {
  const longer = Math.max(width, height)
  if (longer <= maxSide) return { width, height }
  const scale = maxSide / longer
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) }
}

export async function shrinkChatImage<D extends DecodedImage>(
  file: File,
  env: ImageEnvironment<D> = browserImageEnvironment() as unknown as ImageEnvironment<D>,
): Promise<File> {
  const type = (file.type || '').toLowerCase()
  if (type === 'image/gif') return file
  let decoded: D | null = null
  try {
    decoded = await env.decode(file)
    const size = scaledSize(decoded.width, decoded.height)
    const outType = type === 'image/png' ? 'image/png' : 'image/jpeg'
    const blob = await env.encode(decoded, size.width, size.height, outType, CHAT_IMAGE_QUALITY)
    if (!blob || blob.size >= file.size) return file
    return new File([blob], file.name, { type: outType, lastModified: file.lastModified })
  } catch {
    return file
  } finally {
    if (decoded) env.release?.(decoded)
  }
}
