// What a failed request says: the service's own sentence from the error body when it sent one, else the
// error's message, else nothing (the caller then shows its own text).
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null

const nonEmpty = (value: unknown): string => (typeof value === 'string' && value.trim() !== '' ? value : '')

export function errorText(error: unknown): string {
  if (!isObject(error)) return ''
  const body = isObject(error.response) ? error.response.data : undefined
  return nonEmpty(isObject(body) ? body.message : undefined) || nonEmpty(error.message)
}

/** A request that ended without an answer (aborted, timed out or cut off): the service may still have acted. */
export const endedWithoutAnswer = (error: unknown): boolean => isObject(error) && !isObject(error.response)
