// The ban lists: bans by device, by address and by country, each loaded whole and paged 15 rows at a time in
// the panel; lifting the selected ban, and banning a country.
import { computed, ref, shallowReactive } from 'vue'
import { isolate } from '@/shell/bidi'
import type { PanelHost } from '../host'
import {
  banPage,
  banPageCount,
  clampBanPage,
  countryOptions,
  remainingOf,
  remainingText,
  SUBTAB_SCOPE,
  toBanListRow,
  type BanListRow,
  type BanRecord,
  type BanSubTab,
} from '../rules/bans'
import { createLatest, type Running } from '../rules/latest'
import { failureText } from './failure'

const TOAST = (name: string) => `chat.room.toast.${name}`
const isObject = (value: unknown): value is Record<string, unknown> => typeof value === 'object' && value !== null && !Array.isArray(value)

export function createBansTab(host: PanelHost, deps: { running: Running }) {
  const { kind, t, notify, services } = host
  const bannedSubTab = ref<BanSubTab>('pcs')
  // Each sub-tab keeps the service's records as they came (thousands, not made reactive one by one); only the
  // page that shows is turned into display rows.
  const recordsBySubTab = shallowReactive<Record<BanSubTab, BanRecord[]>>({ pcs: [], ips: [], countries: [] })
  const bansLoading = ref(false)
  const bannedPage = ref(1)
  const selectedBanRowId = ref<number | null>(null)
  const countryToBan = ref('')
  const latest = { pcs: createLatest(), ips: createLatest(), countries: createLatest() }
  const anyLoad = createLatest()

  const currentBanRows = computed(() => recordsBySubTab[bannedSubTab.value])
  const bannedTotalPages = computed(() => banPageCount(currentBanRows.value))
  const pagedBanRows = computed<BanListRow[]>(() =>
    banPage(currentBanRows.value, bannedPage.value).map((record) => toBanListRow(record, bannedSubTab.value)),
  )
  const COUNTRY_OPTIONS = computed(() => countryOptions(host.language()))
  const canDeleteBanRow = computed(() => {
    const viewer = host.room?.viewer()
    return selectedBanRowId.value !== null && (!viewer || viewer.isRoomOwner || viewer.isRootAccount || viewer.permissions?.unban === true)
  })

  async function loadBans(): Promise<void> {
    const id = host.roomId()
    if (id === null) return
    const subTab = bannedSubTab.value
    const ticket = latest[subTab].next()
    const shown = anyLoad.next()
    bansLoading.value = true
    try {
      const { data } = subTab === 'countries' ? await services.listCountryBans(id) : await services.listUserBans(id, SUBTAB_SCOPE[subTab])
      if (!latest[subTab].isLatest(ticket)) return
      recordsBySubTab[subTab] = isObject(data) && Array.isArray(data.data) ? (data.data as BanRecord[]) : []
    } catch {
      // A failed load keeps the rows it had.
    } finally {
      if (anyLoad.isLatest(shown)) bansLoading.value = false
    }
  }

  function changeSubTab(subTab: BanSubTab): void {
    bannedSubTab.value = subTab
    selectedBanRowId.value = null
    bannedPage.value = 1
    void loadBans()
  }

  function selectBanRow(row: Pick<BanListRow, 'id'>): void {
    selectedBanRowId.value = selectedBanRowId.value === row.id ? null : row.id
  }

  function movePage(step: number): void {
    const next = clampBanPage(bannedPage.value + step, currentBanRows.value)
    if (next === bannedPage.value) return
    bannedPage.value = next
    selectedBanRowId.value = null
  }

  function deleteSelectedBanRow(): Promise<boolean> {
    return deps.running.run('unban', unban)
  }

  async function unban(): Promise<void> {
    const id = host.roomId()
    const banId = selectedBanRowId.value
    if (id === null || banId === null || !canDeleteBanRow.value) return
    try {
      if (bannedSubTab.value === 'countries') await services.removeCountryBan(id, banId, host.actor())
      else await services.removeUserBan(id, banId, host.actor())
      notify.success(t(TOAST('unbanned')), t(TOAST('unbannedBody')))
      await loadBans()
    } catch (error) {
      notify.error(t(TOAST('deleteFailed')), failureText(error))
    } finally {
      selectedBanRowId.value = null
      bannedPage.value = clampBanPage(bannedPage.value, currentBanRows.value)
    }
  }

  function submitCountryBan(): Promise<boolean> {
    return deps.running.run('country-ban', banCountry)
  }

  async function banCountry(): Promise<void> {
    const id = host.roomId()
    const option = COUNTRY_OPTIONS.value.find((c) => c.code === countryToBan.value)
    if (id === null || !option) return
    try {
      await services.addCountryBan(id, { countryCode: option.code, countryName: option.name, actorUsername: host.actor() })
    } catch (error) {
      notify.error(t(TOAST('banFailed')), failureText(error))
      return
    }
    countryToBan.value = ''
    await loadBans()
    notify.success(t(TOAST('countryBanned')), t(TOAST('countryBannedBody'), { country: isolate(option.name) }))
  }

  /** The time a row's ban has left, in the host's words. */
  const remainOf = (row: BanListRow) => remainingText(kind, remainingOf(row.expiresAt, host.now()), t)

  return {
    bannedSubTab,
    bansLoading,
    currentBanRows,
    pagedBanRows,
    bannedPage,
    bannedTotalPages,
    selectedBanRowId,
    canDeleteBanRow,
    COUNTRY_OPTIONS,
    countryToBan,
    loadBans,
    changeSubTab,
    selectBanRow,
    deleteSelectedBanRow,
    loadPrevBannedPage: () => movePage(-1),
    loadNextBannedPage: () => movePage(1),
    submitCountryBan,
    remainOf,
  }
}

export type BansTab = ReturnType<typeof createBansTab>
