// Changing the own account's password from the Me menu. The owner proves itself with the room code, every
// other account with its current password. The fields live only while the dialog is open: closing it empties
// them, and nothing typed is ever logged or shown outside its field.
import { reactive } from 'vue'
import type { Notifier } from './ackRunner'
import type { Translate } from './muteTexts'
import { passwordFailure, passwordProblem, PASSWORD_UPDATE_FAILED } from './passwordRules'

export interface PasswordServices {
  changeOwnerPassword(roomId: number, code: string, newPassword: string): Promise<{ data?: unknown }>
  changePassword(roomId: number, username: string, currentPassword: string, newPassword: string): Promise<{ data?: unknown }>
}

export interface ChangePasswordDeps {
  services: PasswordServices
  roomId(): number | null
  username(): string
  isOwner(): boolean
  canChange(): boolean
  notify: Notifier
  t: Translate
}

export function createChangePassword(deps: ChangePasswordDeps) {
  const changePasswordModal = reactive({ show: false, current: '', next: '', confirm: '', pending: false, error: '' })

  const empty = () => Object.assign(changePasswordModal, { current: '', next: '', confirm: '', error: '' })

  function openChangePasswordModal(): void {
    if (!deps.canChange()) return
    empty()
    changePasswordModal.show = true
  }

  function closeChangePasswordModal(): void {
    changePasswordModal.show = false
    empty()
  }

  async function submitChangePassword(): Promise<void> {
    if (changePasswordModal.pending) return
    const form = {
      current: changePasswordModal.current.trim(),
      next: changePasswordModal.next.trim(),
      confirm: changePasswordModal.confirm.trim(),
    }
    const owner = deps.isOwner()
    const problem = passwordProblem(form, owner)
    if (problem) {
      changePasswordModal.error = problem
      return
    }
    const roomId = deps.roomId()
    if (roomId === null) {
      changePasswordModal.error = PASSWORD_UPDATE_FAILED
      return
    }
    changePasswordModal.error = ''
    changePasswordModal.pending = true
    try {
      const response = owner
        ? await deps.services.changeOwnerPassword(roomId, form.current, form.next)
        : await deps.services.changePassword(roomId, deps.username(), form.current, form.next)
      const body = response?.data as { success?: unknown; message?: unknown } | undefined
      if (body?.success === false) {
        changePasswordModal.error = passwordFailure({ response: { data: body } })
        return
      }
      deps.notify.success(deps.t('chat.room.toast.passwordUpdated'), deps.t('chat.room.toast.passwordChanged'))
      closeChangePasswordModal()
    } catch (error) {
      changePasswordModal.error = passwordFailure(error)
    } finally {
      changePasswordModal.pending = false
    }
  }

  return {
    changePasswordModal,
    openChangePasswordModal,
    closeChangePasswordModal,
    submitChangePassword,
    isOwnerPasswordChange: () => deps.isOwner(),
  }
}

export type ChangePassword = ReturnType<typeof createChangePassword>
