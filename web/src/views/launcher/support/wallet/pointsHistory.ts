// The points-history tab's list: loaded from the service's (cached) history of the signed-in customer, paged
// ten rows at a time, with one transaction open in the details panel. Money actions put their row at the top
// themselves instead of reading the list again.
import { ref, shallowRef } from 'vue'
import { readStorage, STORAGE_KEYS } from '@/api/authSession'
import { createPagedList } from '../../pager/pagedList'
import type { WalletServices } from './walletServices'
import { mapInSlices } from '../mapInSlices'
import { historyRowLookups, toHistoryRow, type PointsHistoryRow } from './walletRules'

export const storedCustomerId = () => readStorage(STORAGE_KEYS.customerId)

/** Rows made in one task while a long history is read (about 5 ms of work). */
const HISTORY_ROWS_A_TASK = 1500

export function createPointsHistory(services: WalletServices) {
  const pointsHistory = shallowRef<readonly PointsHistoryRow[]>([])
  const selectedTransaction = ref<PointsHistoryRow | null>(null)
  const paged = createPagedList(pointsHistory, 'back-to-first')

  async function loadPointsHistory(customerId: string | number | null = storedCustomerId()): Promise<void> {
    if (customerId === null || customerId === '') return
    const id = String(customerId)
    try {
      const list = await services.getTransactionHistory(id)
      const rows = await mapInSlices(list, HISTORY_ROWS_A_TASK, historyRowLookups, toHistoryRow)
      // An answer for a customer who has since signed out (or been replaced) is not shown.
      if (storedCustomerId() !== id) return
      pointsHistory.value = Object.freeze(rows)
    } catch {
      // The list keeps what it showed.
    }
  }

  function prependRow(row: PointsHistoryRow): void {
    pointsHistory.value = Object.freeze([row, ...pointsHistory.value])
  }

  function viewTransaction(row: PointsHistoryRow | null): void {
    selectedTransaction.value = row
  }

  function forget(): void {
    pointsHistory.value = []
    selectedTransaction.value = null
    paged.page.value = 1
  }

  return {
    pointsHistory,
    selectedTransaction,
    paginatedPointsHistory: paged.rows,
    pointsHistoryPage: paged.page,
    pointsHistoryTotalPages: paged.totalPages,
    pointsHistoryPageList: paged.pageList,
    goToPointsHistoryPage: paged.goToPage,
    pager: paged.pager,
    loadPointsHistory,
    prependRow,
    viewTransaction,
    forget,
  }
}

export type PointsHistory = ReturnType<typeof createPointsHistory>
