// What a failed request says, in the parts the panel reports: the service's code and sentence from the error
// body, and the request error's own message.
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null

const nonEmpty = (value: unknown): string => (typeof value === 'string' && value.trim() !== '' ? value : '')

export interface FailureParts {
  code: unknown
  serviceMessage: string
  requestMessage: string
}

export function failureParts(error: unknown): FailureParts {
  const body = isObject(error) && isObject(error.response) ? error.response.data : undefined
  return {
    code: isObject(body) ? body.code : undefined,
    serviceMessage: nonEmpty(isObject(body) ? body.message : undefined),
    requestMessage: nonEmpty(isObject(error) ? error.message : undefined),
  }
}

/** The body's message first, the request error's second (empty when neither says anything). */
export function failureText(error: unknown): string {
  const parts = failureParts(error)
  return parts.serviceMessage || parts.requestMessage
}
