// Picture uploads. Bodies are multipart forms with the file in "image"; the browser writes the content type
// with its boundary, so it is never set here.
import type { AxiosResponse } from 'axios'
import { api, path } from '../client'

/** The id as a whole number above 0, or null when it does not read as one. */
function positiveWholeNumber(value: unknown): number | null {
  const n = typeof value === 'number' ? value : typeof value === 'string' && /^\s*\d+\s*$/.test(value) ? Number(value) : NaN
  return Number.isSafeInteger(n) && n > 0 ? n : null
}

export const UploadService = {
  uploadGalleryImage: async (form: FormData, vipId?: string | number | null) => {
    const id = positiveWholeNumber(vipId)
    return api.post(id === null ? '/upload/gallery' : path`/upload/gallery/${id}`, form)
  },
  uploadChatImage: async (file: Blob, fileName?: string | null) => {
    const form = new FormData()
    form.append('image', file, fileName || 'image')
    return api.post('/upload/chat-image', form)
  },
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>
