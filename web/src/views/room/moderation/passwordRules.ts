// The checks of the change-password dialog, in the order they run; the first that fails is shown in the
// dialog (fixed English texts). The room owner proves itself with the room code instead of a password.

export interface PasswordForm {
  current: string
  next: string
  confirm: string
}

export const MIN_PASSWORD_LENGTH = 4
export const PASSWORD_UPDATE_FAILED = 'Could not update the password.'

/** The first problem of the form (values already trimmed), or null. */
export function passwordProblem(form: PasswordForm, isOwner: boolean): string | null {
  if (form.current === '') return isOwner ? 'Enter your room code.' : 'Enter your current password.'
  if (form.next.length < MIN_PASSWORD_LENGTH) return 'New password must be at least 4 characters.'
  if (form.confirm !== form.next) return 'New password and confirmation do not match.'
  // The owner's new password may equal its room code; an account's must differ from the one it replaces.
  if (!isOwner && form.next === form.current) return 'New password must differ from the current one.'
  return null
}

/** The message of a failed request: the error body's, else the error's own, else a fixed text. */
export function passwordFailure(error: unknown): string {
  const body = (error as { response?: { data?: { message?: unknown } } } | null)?.response?.data
  if (typeof body?.message === 'string' && body.message) return body.message
  const own = (error as { message?: unknown } | null)?.message
  if (typeof own === 'string' && own) return own
  return PASSWORD_UPDATE_FAILED
}
