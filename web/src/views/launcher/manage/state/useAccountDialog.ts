// The account dialog: adding, editing and saving one room account. The launcher saves in the panel's actor's
// name and says so; the room window picks the types and permissions the viewer may hand out, loads the account
// afresh before editing, and tells the room of what it saved.
import { computed, reactive, ref } from 'vue'
import { isolate } from '@/shell/bidi'
import type { PanelHost } from '../host'
import { canModifyPermission, firstManageableType } from '../rules/accountGates'
import {
  blankForm,
  formRefusal,
  launcherAccountBody,
  launcherEditForm,
  roomAccountBody,
  roomEditForm,
  roomSaveFailure,
  typeOptions,
  type AccountForm,
} from '../rules/accounts'
import type { Running } from '../rules/latest'
import {
  defaultPermissions,
  formatPermissionName,
  isPermissionDisabled,
  permissionLabelKey,
  permissionOrder,
  type RoomAccount,
} from '../rules/permissions'
import type { AccountsTab } from './useAccounts'
import { failureParts, failureText } from './failure'
import type { GeneralTab } from './useGeneral'

const TOAST = (name: string) => `chat.room.toast.${name}`

export function createAccountDialog(host: PanelHost, deps: { accounts: AccountsTab; general: GeneralTab; running: Running }) {
  const { kind, t, notify } = host
  const { accounts } = deps
  const showAccountModal = ref(false)
  const isEditMode = ref(false)
  const editingId = ref<number | null>(null)
  const accountForm = reactive<AccountForm>(blankForm())

  const fill = (form: AccountForm) => Object.assign(accountForm, form)
  const viewer = () => host.room?.viewer() ?? null

  function addAccount(): void {
    const v = viewer()
    if (v && !accounts.canOpenAccountsTab.value) {
      notify.warning(t(TOAST('notAllowed')), t(TOAST('noAddAccountsPerm')))
      return
    }
    const type = v ? firstManageableType(v) : 'member'
    fill(blankForm(type, v ? defaultPermissions(type) : undefined))
    isEditMode.value = false
    editingId.value = null
    showAccountModal.value = true
  }

  async function editSelectedAccountFromTable(): Promise<void> {
    const account = accounts.selectedAccount.value
    if (!account) {
      notify.warning(t(TOAST('noUserSelected')), t(TOAST('noUserSelectedBody')))
      return
    }
    if (kind === 'launcher') {
      openForEdit(account.id, launcherEditForm(account))
      return
    }
    if (!accounts.canChangeSelected.value) return
    try {
      const { data } = await host.services.getAccountById(account.id)
      openForEdit(account.id, roomEditForm((data ?? {}) as RoomAccount))
    } catch {
      notify.error(t(TOAST('loadFailed')), t(TOAST('loadAccountDataFailed')))
    }
  }

  function openForEdit(id: number, form: AccountForm): void {
    fill(form)
    isEditMode.value = true
    editingId.value = id
    showAccountModal.value = true
  }

  function closeAccountModal(): void {
    showAccountModal.value = false
    accountForm.password = ''
  }

  /** A new type brings its own default permissions. */
  function handleAccountTypeChange(): void {
    accountForm.permissions = defaultPermissions(accountForm.type)
  }

  const typeChoices = computed(() =>
    typeOptions(isEditMode.value, accounts.counts.value, deps.general.accountLimits.value, (type) => accounts.canManageAccount(type)),
  )

  /** A permission's label: the host's catalogue text, else the key as words. */
  function permissionLabel(key: string): string {
    const catalogueKey = permissionLabelKey(kind, key as never)
    const text = t(catalogueKey)
    return text && text !== catalogueKey ? text : formatPermissionName(key)
  }

  /** One row per permission in the host's order: whether it can be ticked, and the note under it when not. */
  const permissionRows = computed(() => {
    const v = viewer()
    const typeName = t(`chat.room.accountType.${accountForm.type}`)
    return permissionOrder(kind).map((key) => {
      const disabledForType = isPermissionDisabled(key, accountForm.type)
      const notMine = v !== null && !disabledForType && !canModifyPermission(v, key, accountForm.type)
      return {
        key,
        label: permissionLabel(key),
        disabled: disabledForType || notMine,
        note: disabledForType
          ? t('chat.room.accountModal.notAvailableFor', { type: typeName })
          : notMine
            ? t('chat.room.accountModal.noManagePerm')
            : '',
      }
    })
  })

  function submitAccountForm(): Promise<boolean> {
    return deps.running.run('save-account', save)
  }

  async function save(): Promise<void> {
    const roomId = host.roomId()
    if (roomId === null) return
    const adding = !(isEditMode.value && editingId.value !== null)
    const refusal = formRefusal(accountForm, adding)
    if (refusal) {
      notify.warning(t(TOAST(refusal.title)), t(TOAST(refusal.body)))
      return
    }
    if (kind === 'launcher') await saveFromLauncher(roomId, adding)
    else await saveFromRoom(roomId)
  }

  async function saveFromLauncher(roomId: number, adding: boolean): Promise<void> {
    const body = launcherAccountBody(accountForm, roomId, host.actor())
    const user = isolate(String(body.username))
    try {
      if (adding) {
        await host.services.createAccount(body)
        notify.success(t(TOAST('accountAdded')), t(TOAST('accountAddedBody'), { user }))
      } else {
        await host.services.updateAccount(editingId.value as number, body)
        notify.success(t(TOAST('accountSaved')), t(TOAST('accountSavedBody'), { user }))
      }
    } catch (error) {
      notify.error(t(TOAST('saveFailed')), failureText(error))
      return
    }
    closeAccountModal()
    await accounts.loadAccounts()
  }

  async function saveFromRoom(roomId: number): Promise<void> {
    const room = host.room
    if (!room) return
    const ownerName = host.actor()
    const editing = isEditMode.value
    if (editing && editingId.value === null) {
      notify.error(t(TOAST('updateFailed')), t(TOAST('noValidId')))
      return
    }
    const body = roomAccountBody(accountForm, editing ? { ownerName } : { roomId, ownerName })
    try {
      if (editing) await host.services.updateAccount(editingId.value as number, body)
      else await host.services.createAccount(body)
    } catch (error) {
      const parts = failureParts(error)
      const failure = roomSaveFailure(parts.code, parts.serviceMessage, parts.requestMessage)
      notify.error(t(TOAST(failure.title)), 'key' in failure.body ? t(failure.body.key) : failure.body.text)
      return
    }
    room.store.broadcastAccountAction({ username: String(body.username), action: editing ? 'updated' : 'added', newType: String(body.type) })
    await accounts.loadAccounts()
    closeAccountModal()
  }

  return {
    showAccountModal,
    isEditMode,
    accountForm,
    typeChoices,
    permissionRows,
    permissionLabel,
    addAccount,
    editSelectedAccountFromTable,
    closeAccountModal,
    handleAccountTypeChange,
    submitAccountForm,
    isSaving: () => deps.running.isRunning('save-account'),
  }
}

export type AccountDialog = ReturnType<typeof createAccountDialog>
