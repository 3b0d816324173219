// What went wrong with an image send, and how it is told. A failed upload carries the code of the service's
// error body (or one made from the HTTP status) and a message; a refused send carries the acknowledgement's
// error. The notice then names the few causes the user can act on.
import { FURTHER_ERROR_CODES } from '@/realtime'
import type { Translate } from '../richText'

export interface SendFailure {
  code: string
  message: string
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
const nonEmpty = (value: unknown): string => (typeof value === 'string' && value !== '' ? value : '')

export const DEFAULT_UPLOAD_MESSAGE = 'upload failed'

/** An upload answered without `success` and `url`. */
export class UploadRefused extends Error {
  constructor(message: string) {
    super(message || DEFAULT_UPLOAD_MESSAGE)
    this.name = 'UploadRefused'
  }
}

/** The failure of an upload request (an HTTP client error, a refused answer, anything thrown). */
export function uploadFailureOf(error: unknown): SendFailure {
  const response = isObject(error) && isObject(error.response) ? error.response : null
  const body = response && isObject(response.data) ? response.data : null
  const code =
    nonEmpty(body?.code) || (response?.status === 413 ? FURTHER_ERROR_CODES.IMAGE_TOO_LARGE : FURTHER_ERROR_CODES.UPLOAD_FAILED)
  const message = nonEmpty(body?.message) || (error instanceof Error ? error.message : '') || DEFAULT_UPLOAD_MESSAGE
  return { code, message }
}

/** The failure of a refused send (the acknowledgement's error). */
export function ackFailureOf(error: unknown): SendFailure {
  return { code: isObject(error) ? nonEmpty(error.code) : '', message: isObject(error) ? nonEmpty(error.message) : '' }
}

/** Title and body of the notice for a failed image send. */
export function imageFailureNotice(failure: SendFailure, t: Translate): { title: string; body: string } {
  if (/too large/i.test(failure.message) || failure.code === FURTHER_ERROR_CODES.IMAGE_TOO_LARGE) {
    return { title: t('chat.room.toast.imageTooLargeTitle'), body: t('chat.room.toast.imageTooLargeBody') }
  }
  if (failure.code === FURTHER_ERROR_CODES.RATE_LIMITED) {
    return { title: t('chat.room.toast.slowDown'), body: t('chat.room.toast.slowDownBody') }
  }
  return { title: t('chat.room.toast.imageSendFailedTitle'), body: failure.message || t('chat.room.toast.imageSendFailedBody') }
}
