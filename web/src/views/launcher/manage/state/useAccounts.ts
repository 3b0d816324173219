// The accounts tab: the room's accounts with their counts against the limits, the filters and search, the
// selection, and deleting the selected account. The room window gates every account change by the viewer's
// rank and permissions and tells the room of each change, so that the account's holder hears of it.
import { computed, reactive, ref, shallowRef, type Ref } from 'vue'
import { isolate } from '@/shell/bidi'
import type { PanelHost } from '../host'
import { canManageAccount, canOpenAccountsTab } from '../rules/accountGates'
import { accountType, countAccounts, filterAccounts, initialFilters, isAllLimitsReached } from '../rules/accounts'
import type { AccountLimits } from '../rules/general'
import { createLatest, type Running } from '../rules/latest'
import { isAccountPermissionOn, type PermissionName, type RoomAccount } from '../rules/permissions'
import { failureText } from './failure'

const TOAST = (name: string) => `chat.room.toast.${name}`

export function createAccountsTab(host: PanelHost, deps: { limits: Ref<AccountLimits>; running: Running }) {
  const { kind, t, notify } = host
  const accounts = shallowRef<RoomAccount[]>([])
  const accountsLoading = ref(false)
  const selectedAccountId = ref<number | null>(null)
  const accountSearch = ref('')
  const accountFilters = reactive(initialFilters(kind))
  const latest = createLatest()

  const counts = computed(() => countAccounts(accounts.value))
  const totalAccountsCount = computed(() => accounts.value.length)
  const allLimitsReached = computed(() => isAllLimitsReached(counts.value, deps.limits.value))
  const filteredAccounts = computed(() => filterAccounts(kind, accounts.value, accountFilters, accountSearch.value))
  const selectedAccount = computed(() => accounts.value.find((a) => a.id === selectedAccountId.value) ?? null)

  const viewer = () => host.room?.viewer() ?? null
  /** The launcher's root may do everything in its room; the room window asks the viewer's standing. */
  const mayOpenTab = computed(() => {
    const v = viewer()
    return v === null || canOpenAccountsTab(v)
  })
  const mayManage = (type: unknown) => {
    const v = viewer()
    return v === null || canManageAccount(v, type)
  }
  const canChangeSelected = computed(() => selectedAccount.value !== null && mayManage(accountType(selectedAccount.value)))

  async function loadAccounts(): Promise<void> {
    const id = host.roomId()
    if (id === null) return
    const ticket = latest.next()
    accountsLoading.value = true
    try {
      const { data } = await host.services.getRoomAccounts(id)
      if (!latest.isLatest(ticket)) return
      accounts.value = Array.isArray(data) ? (data as RoomAccount[]) : []
      if (!accounts.value.some((a) => a.id === selectedAccountId.value)) selectedAccountId.value = null
    } catch {
      if (!latest.isLatest(ticket)) return
      // The launcher shows an empty table after a failed load; the room window keeps what it listed.
      if (kind === 'launcher') {
        accounts.value = []
        selectedAccountId.value = null
      }
      notify.error(t(TOAST('loadFailed')), t(TOAST('loadAccountsFailed')))
    } finally {
      if (latest.isLatest(ticket)) accountsLoading.value = false
    }
  }

  function selectAccount(account: RoomAccount): void {
    selectedAccountId.value = account.id
  }

  const permissionOn = (account: RoomAccount, key: PermissionName) => isAccountPermissionOn(kind, account, key)

  function deleteSelectedAccountFromTable(): void {
    const account = selectedAccount.value
    const id = host.roomId()
    if (!account) {
      notify.warning(t(TOAST('noAccountSelected')), t(TOAST('noAccountToDelete')))
      return
    }
    if (id === null || !mayManage(accountType(account))) return
    const name = String(account.username ?? '')
    host.confirm({
      title: 'Delete Account',
      message:
        kind === 'launcher'
          ? `Are you sure you want to delete account "${isolate(name)}"?`
          : `Are you sure you want to delete the account "${isolate(name)}"?`,
      onConfirm: () => void deps.running.run(`delete-account:${account.id}`, () => removeAccount(account)),
    })
  }

  async function removeAccount(account: RoomAccount): Promise<void> {
    const name = String(account.username ?? '')
    try {
      await host.services.deleteAccount(account.id, host.actor())
    } catch (error) {
      const message = failureText(error)
      if (kind === 'launcher') notify.error(t(TOAST('deleteFailed')), message)
      else notify.error('Delete failed', message || 'Could not delete the account.')
      return
    }
    if (kind === 'launcher') {
      selectedAccountId.value = null
      notify.success(t(TOAST('accountRemoved')), t(TOAST('accountRemovedBody'), { user: isolate(name) }))
    } else {
      host.room?.store.broadcastAccountAction({ username: name, action: 'deleted' })
    }
    await loadAccounts()
  }

  /** The room window's limit bars: how full each limit is. */
  const limitBars = computed(() => {
    const limits = deps.limits.value
    const c = counts.value
    return (
      [
        ['members', 'Members: '],
        ['admins', 'Admins: '],
        ['superAdmins', 'Super Admins: '],
        ['masters', 'Masters: '],
      ] as const
    ).map(([key, label]) => ({
      key,
      label,
      count: c[key],
      limit: limits[key],
      percent: Math.min(100, (c[key] / limits[key]) * 100),
      nearFull: c[key] >= limits[key] * 0.8,
    }))
  })

  return {
    accounts,
    accountsLoading,
    selectedAccountId,
    selectedAccount,
    accountSearch,
    accountFilters,
    counts,
    totalAccountsCount,
    isAllLimitsReached: allLimitsReached,
    filteredAccounts,
    canOpenAccountsTab: mayOpenTab,
    canManageAccount: mayManage,
    canChangeSelected,
    limitBars,
    loadAccounts,
    selectAccount,
    isAccountPermissionOn: permissionOn,
    deleteSelectedAccountFromTable,
  }
}

export type AccountsTab = ReturnType<typeof createAccountsTab>
