// The classes of a dialog's fields and buttons in each host's dialog idiom.
import type { HostKind } from '../rules/permissions'

export function dialogLook(kind: HostKind) {
  return kind === 'launcher'
    ? {
        field: 'kx-input',
        cancel: 'kx-modal-btn kx-modal-btn-cancel',
        confirm: 'kx-modal-btn kx-modal-btn-confirm',
        danger: 'kx-modal-btn rmp-btn-danger',
      }
    : { field: 'kx-field', cancel: 'kx-button', confirm: 'kx-button kx-button--confirm', danger: 'kx-button kx-button--danger' }
}
